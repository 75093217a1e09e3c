#!/usr/bin/env bash
# Lists the modal prompts that window code makes outside the prompt seam, one "file:line:text"
# each, and exits 1 when there is any: message boxes (the static calls, or a box of its own run
# with its exec()), file dialogs, print dialogs, and whatever else runs with exec() (menus,
# dialogs, a dialog's own exec() in its members), but for the event loop that main.cpp runs.
#
#   scripts/check-prompt-seam.sh [FOLDER]     (default: app)
#
# Paths are taken below FOLDER: common/Prompts.cpp is the seam.
set -euo pipefail
folder=${1:-app}
pattern='QMessageBox::(information|critical|warning|question|about)\b'
pattern+='|QMessageBox +[A-Za-z_][A-Za-z_0-9]* *[({;]|new +QMessageBox\b'
pattern+='|QFileDialog::get'
pattern+='|QPrintDialog +[A-Za-z_][A-Za-z_0-9]* *[({;]|new +QPrintDialog\b'
pattern+='|(^|[^A-Za-z_0-9])exec *\('
found=$(cd "$folder" && grep -rnE "$pattern" . |
        grep -vE '^\./common/Prompts\.cpp:|^\./main\.cpp:[0-9]+: *return app\.exec\(\);$' || true)
if [ -n "$found" ]; then
    printf '%s\n' "$found" | sed "s#^\./#$folder/#"
    exit 1
fi

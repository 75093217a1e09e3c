// The configuration editor on the example study, one picture per page.
#include "shots/ShotRegistry.h"

#include "app/editor/ConfigWidgetImpl.h"

#include <QTabWidget>

ZANDOR_SHOTS(Editor) {
    ConfigWidgetImpl editor(nullptr);
    editor.resize(658, 573);
    for (int i = 0; i < editor.tabWidget->count(); ++i) {
        editor.tabWidget->setCurrentIndex(i);
        shots.save(&editor, "editor-" + editor.tabWidget->widget(i)->objectName());
    }
}

// The configuration editor on the example study, one picture per page.
#include "shots/ShotRegistry.h"

#include "app/editor/ConfigWidgetImpl.h"

#include <QTabWidget>

ZANDOR_SHOTS(Editor) {
    ConfigWidgetImpl editor(nullptr);
    editor.resize(658, 573);
    auto* pages = editor.findChild<QTabWidget*>("tabWidget");
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        shots.save(&editor, "editor-" + pages->widget(i)->objectName());
    }
}

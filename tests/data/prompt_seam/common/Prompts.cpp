// The seam itself makes every prompt.
QMessageBox::StandardButton QtPrompts::message(const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    // exec runs modally and returns the pressed button as an int.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QAction* QtPrompts::execMenu(QMenu* menu, const QPoint& globalPos) {
    // Null when the menu closes with no choice.
    return menu->exec(globalPos);
}

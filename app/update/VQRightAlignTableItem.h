#pragma once
// A table cell whose text stands at the right, vertically centred: the two version dates
// of the update manager's table. GUI thread; owned by its table.
#include <QTableWidgetItem>

class VQRightAlignTableItem : public QTableWidgetItem {
public:
    explicit VQRightAlignTableItem(const QString& text);

    QVariant data(int role) const override;
};

/*
 * Answers the alignment role with right and vertical centre; every other role falls through to the
 * base item.
 */
#include "app/update/VQRightAlignTableItem.h"

VQRightAlignTableItem::VQRightAlignTableItem(const QString& text) : QTableWidgetItem(text) {}

QVariant VQRightAlignTableItem::data(int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(int(Qt::AlignRight | Qt::AlignVCenter));
    return QTableWidgetItem::data(role);
}

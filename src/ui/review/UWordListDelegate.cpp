#include "ui/review/UWordListDelegate.h"

TWordListDelegate::TWordListDelegate(QObject* aParent) : QStyledItemDelegate(aParent) {}

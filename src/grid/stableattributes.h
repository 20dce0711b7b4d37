// One attribute for an accessible object that has none to tell.
//
// Orca keeps an object's attributes once it has read them, but only where
// there are some: an object without any is asked again each time. Entering
// the grid from elsewhere (a click on a cell), Orca 48 reads the whole row
// of 80 cells and asks the table's and the window's attributes, and each
// cell's, many times for each cell. With one attribute that no screen
// reader interprets, each object is asked once. Qt passes an object's
// attributes on to AT-SPI from Qt 6.8; Qt 6.4 answers with none whatever
// the object has, and there this is an empty base.
#pragma once

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAttributesInterface>
#include <QHash>
#include <QString>
#include <QVariant>

class TStableAttributes : public QAccessibleAttributesInterface {
public:
    QList<QAccessible::Attribute> attributeKeys() const override { return {QAccessible::Attribute::Custom}; }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom)
            return {};
        return QVariant::fromValue(
            QHash<QString, QString> {{QStringLiteral("class"), QStringLiteral("tavik")}});
    }

    // For interface_cast: this, where the type asks for attributes.
    void *attributesFor(QAccessible::InterfaceType type)
    {
        return type == QAccessible::AttributesInterface ? static_cast<QAccessibleAttributesInterface *>(this)
                                                        : nullptr;
    }
};
#else
class TStableAttributes {
public:
    void *attributesFor(int) { return nullptr; }
};
#endif

// An accessible object with neither a widget nor children of its own, inside
// one that has a widget: a cell of the grid's table, the window's status bar
// and its notification. Its name is what it holds when asked, kept as a
// listener last read it, so that the listener can be told when it changes.
#pragma once

#include "toldname.h"

#include <QAccessibleInterface>

class TAccessibleLeaf : public QAccessibleInterface {
public:
    explicit TAccessibleLeaf(QAccessibleInterface *parent)
        : m_parent(parent)
    {
    }

    bool isValid() const override { return m_parent->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_told.tell(name());
    }
    void setText(QAccessible::Text, const QString &) override {}

    // Whether a listener that read the name must hear that it changed.
    bool takeChange() { return isValid() && m_told.takeChange(name()); }

protected:
    // What it holds now, in words.
    virtual QString name() const = 0;

private:
    QAccessibleInterface *m_parent;
    mutable TToldName m_told;
};

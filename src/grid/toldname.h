// What an accessible object's name last told a listener. Listeners may keep
// names (libatspi does, unless told not to), so an object whose words have
// changed since one read them must say so; one that nobody has read has
// nothing to say.
#pragma once

#include <QString>

#include <utility>

class TToldName {
public:
    // The name as it is now, remembered as told.
    const QString &tell(QString now)
    {
        m_told = std::move(now);
        return m_told;
    }
    // Whether what was told no longer holds; if so it is forgotten, for the
    // listener is about to hear of the change and will read it afresh.
    bool takeChange(const QString &now)
    {
        if (m_told.isNull() || m_told == now)
            return false;
        m_told = QString();
        return true;
    }

private:
    QString m_told; // null while no listener can hold it
};

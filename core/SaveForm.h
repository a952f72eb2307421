#pragma once
// Window base that brings a window back where the user left it: its bounds
// and state are kept in section "gui" under the window's class name
// ("<ClassName>_left", "_top", "_width", "_height", "_state"). They are read
// once, just before the window is first shown (so the derived window's own
// layout is in place), and written once when the window is destroyed.
// A derived window needs Q_OBJECT, for its class name is the key.

#include <QString>
#include <QWidget>

namespace save_form {
// Both never throw: a store that cannot be read or written leaves the window
// as designed and is logged.
void restore(QWidget& form, const QString& className) noexcept;
void store(const QWidget& form, const QString& className) noexcept;
} // namespace save_form

template <class Base> class TSaveFormBase : public Base {
public:
    using Base::Base;
    ~TSaveFormBase() override
    {
        if (!m_className.isEmpty())
            save_form::store(*this, m_className);
    }

    void setVisible(bool visible) override
    {
        if (visible && m_className.isEmpty())
            restorePlacement();
        Base::setVisible(visible);
    }

    // The class name the geometry is kept under (empty until first shown).
    const QString& placementKey() const { return m_className; }

protected:
    void restorePlacement()
    {
        m_className = QString::fromLatin1(this->metaObject()->className());
        save_form::restore(*this, m_className);
    }

private:
    QString m_className;
};

using TSaveForm = TSaveFormBase<QWidget>;

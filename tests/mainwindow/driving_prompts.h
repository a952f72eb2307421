#pragma once
// Prompts for window tests that show our own dialogs for real: each one is
// handed to the next actor, which works it as a user would; message boxes
// and file dialogs take the scripted answers.

#include "modal.h"

#include "platform/prompt.h"

#include <QAbstractButton>
#include <QDialog>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace mwtest {

class DrivingPrompts : public platform::ScriptedPrompts {
public:
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& r) override
    {
        if (!r.custom || (actors.empty() && scriptedWhenNoActor))
            return ScriptedPrompts::ask(parent, r);
        shown << r.title;
        if (actors.empty()) {
            ADD_FAILURE() << "nobody to answer " << r.title.toStdString();
            return {platform::mrAbort, {}};
        }
        auto act = std::move(actors.front());
        actors.pop_front();
        testenv::onNextModal([act = std::move(act)](QWidget* w) {
            auto* d = qobject_cast<QDialog*>(w);
            ASSERT_NE(d, nullptr);
            act(*d);
            if (d->isVisible()) {
                ADD_FAILURE() << "still open: " << d->objectName().toStdString();
                d->done(platform::mrAbort);
            }
        });
        return {r.custom(parent), {}};
    }
    std::deque<std::function<void(QDialog&)>> actors;
    QStringList shown;
    // With no actor waiting, a dialog takes the next scripted answer without being shown.
    bool scriptedWhenNoActor = false;
};

template <class W> W* ctl(QWidget& d, const char* name)
{
    W* w = d.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
inline void click(QWidget& d, const char* name) { ctl<QAbstractButton>(d, name)->click(); }

} // namespace mwtest

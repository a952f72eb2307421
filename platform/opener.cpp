#include "opener.h"

#include <QDesktopServices>

namespace platform {
namespace {

class DesktopOpener : public Opener {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::shared_ptr<Opener>& current()
{
    static std::shared_ptr<Opener> o;
    return o;
}

} // namespace

Opener& opener()
{
    static DesktopOpener desktop;
    auto& o = current();
    return o ? *o : static_cast<Opener&>(desktop);
}

void setOpener(std::shared_ptr<Opener> o)
{
    current() = std::move(o);
}

} // namespace platform

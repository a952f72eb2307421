/*
 * Finds a page by scanning the stored pages in order and lists their numbers as decimal text.
 */
#include "device/wezRecord.h"

#include <algorithm>

const T_WEZPage* T_WEZ_Record::get_page(int page_no) const
{
    auto it = std::find_if(f_pages.begin(), f_pages.end(), [&](const T_WEZPage& p) { return p.page_no == page_no; });
    // The pointer leads into the vector itself, so a later add_page can leave it dangling.
    return it == f_pages.end() ? nullptr : &*it;
}

QStringList T_WEZ_Record::page_number_index() const
{
    QStringList index;
    for (const T_WEZPage& p : f_pages)
        index << QString::number(p.page_no);
    return index;
}

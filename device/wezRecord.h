#pragma once
// The pages of one recording read from a device, in the order they were read.

#include "data/device_information.h"
#include "device/page.h"

#include <QString>
#include <QStringList>

#include <vector>

class T_WEZ_Record {
public:
    // The recording owns the page from now on.
    void add_page(const T_WEZPage& page) { f_pages.push_back(page); }
    // The first page stored under that number, or null.
    const T_WEZPage* get_page(int page_no) const;
    // Page numbers in the order the pages were added.
    QStringList page_number_index() const;
    const std::vector<T_WEZPage>& pages() const { return f_pages; }

    QString Record_No;        // record key
    double rec_size = 0;      // share of the data pages in percent
    TDateTime Start_Time = 0; // from the table of contents
    // Filled from the device by the record read; handed on to the recording made from the pages.
    T_Device_Info Device_info;

private:
    std::vector<T_WEZPage> f_pages;
};

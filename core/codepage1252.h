#pragma once
// The Windows-1252 table lives in platform/, where the ini engine reads 8-bit files too.
#include "platform/codepage1252.h"

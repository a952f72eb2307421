#pragma once
// The recordings loaded into the program, which every part of the viewer
// window lists, charts and closes.

#include "device/Data_Handler.h"

inline T_Mesured_Data_List& records()
{
    return T_Data_Handler::getInstance().measurement_list();
}

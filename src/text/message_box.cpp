// A console program has nowhere to show a message box.

#include "duzevu/string_functions.h"

void RuntimeMsgBox(stringStorage*) {}

int32_t VB_RuntimeMsgBox(stringStorage*, int32_t, stringStorage*) { return 0; }

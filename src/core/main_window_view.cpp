#include "core/main_window.h"

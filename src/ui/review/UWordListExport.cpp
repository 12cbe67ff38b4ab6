#include "ui/review/UWordListExport.h"

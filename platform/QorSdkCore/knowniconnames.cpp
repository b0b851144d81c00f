#include "knowniconnames.h"

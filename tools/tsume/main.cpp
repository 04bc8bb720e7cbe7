#include "tsume/tsume.h"

int main() { return 0; }

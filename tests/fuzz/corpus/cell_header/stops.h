/* Two cell definitions with a different directive standing between them. */
#define CELL_a 1
#include <x>
#define CELL_b 2

#define CELL_a 5
#define  CELL_tab	7
#define CELL_neg -4
#define CELL_big 99999999999999999999
#define CELL_nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn 3
#define CELL_dup 9
#define CELL_dup2 9

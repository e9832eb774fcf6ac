/*
 * Names cell 5 a, on the line after a preprocessor conditional.
 */
#ifndef CELLS_H
#define CELL_a 5

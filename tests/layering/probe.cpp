// Includes one header of another folder. Built against a library that may not see it, the
// build must stop at the include: the layering is the compiler's to keep, not a reader's.
#include PROBE_HEADER

int layeringProbe() { return 0; }

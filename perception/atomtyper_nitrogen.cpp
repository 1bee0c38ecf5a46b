#include "perception/atomtyper.h"

// For now the full typer leaves the types of nitrogen as they are.
void AtomTyper::full_type_nitrogen(int, AtomTypes&) {}

#include "perception/atomtyper.h"

// For now the full typer leaves the types of oxygen as they are.
void AtomTyper::full_type_oxygen(int, AtomTypes&) {}

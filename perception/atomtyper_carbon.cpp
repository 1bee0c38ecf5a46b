#include "perception/atomtyper.h"

// For now the full typer leaves the types of carbon as they are.
void AtomTyper::full_type_carbon(int, AtomTypes&) {}

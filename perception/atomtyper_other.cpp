#include "perception/atomtyper.h"

// For now the full typer leaves the types of the elements other than
// hydrogen, boron, carbon, nitrogen and oxygen as they are.
void AtomTyper::full_type_other(int, AtomTypes&) {}

#ifndef QUARVEX_ATOM_SWEEP_H
#define QUARVEX_ATOM_SWEEP_H

// The order in which the Z-matrix writers reach the atoms: scan atoms go
// round and round from start, up to six sweeps placing heavy atoms beside
// those already placed, then up to six placing hydrogens. visit(scan, heavy)
// places what it can from scan and returns how many atoms are placed now.
// True once all n are placed; false when the sweeps end short of them.
template <class Visit>
bool sweep_atoms(int n, int start, int placed, Visit visit)
{
    int scan = start, pass = 0;
    bool heavy = true;
    while (placed < n) {
        if (scan == n)
            scan = 0;
        placed = visit(scan, heavy);
        if (placed == n)
            break;
        if (scan == n - 1)
            ++pass;
        if (pass <= 5) {
            ++scan;
        } else if (heavy) {
            heavy = false;
            pass = 0;
        } else {
            return false;
        }
    }
    return true;
}

#endif

#ifndef QUARVEX_ADDED_PAR_H
#define QUARVEX_ADDED_PAR_H

class Parameters;

// The user's added parameters, merged into the live tables before a
// calculation. For now it holds no rows: it only keeps its owner.
class Added_Par {
public:
    explicit Added_Par(Parameters* owner);
    ~Added_Par() = default;
    Added_Par(const Added_Par&) = delete;
    Added_Par& operator=(const Added_Par&) = delete;

    // The owning store, through which the merge reaches the live tables; not owned.
    Parameters* parameters;
};

#endif

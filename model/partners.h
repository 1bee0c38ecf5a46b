#ifndef QUARVEX_PARTNERS_H
#define QUARVEX_PARTNERS_H

// The bonded partners of one atom: its filled bond slots (partner not -1) in
// slot order, each with its bond order and slot index. A light view over the
// atom's slot arrays; it reads the slots as it advances, so the current slot
// may be emptied or changed while walking.

#include <array>

constexpr int MAXBOND = 15;

struct Partner {
    int atom;
    int order;
    int slot;
};

class Partners {
public:
    using Slots = std::array<int, MAXBOND>;

    class iterator {
    public:
        iterator(const Slots* iat, const Slots* bo, int k) : iat(iat), bo(bo), k(k) { skip_empty(); }
        Partner operator*() const { return {(*iat)[k], (*bo)[k], k}; }
        iterator& operator++()
        {
            ++k;
            skip_empty();
            return *this;
        }
        bool operator!=(const iterator& o) const { return k != o.k; }
        bool operator==(const iterator& o) const { return k == o.k; }

    private:
        void skip_empty()
        {
            while (k < MAXBOND && (*iat)[k] < 0)
                ++k;
        }
        const Slots* iat;
        const Slots* bo;
        int k;
    };

    Partners(const Slots& iat, const Slots& bo) : iat(&iat), bo(&bo) {}
    iterator begin() const { return {iat, bo, 0}; }
    iterator end() const { return {iat, bo, MAXBOND}; }

private:
    const Slots* iat;
    const Slots* bo;
};

#endif

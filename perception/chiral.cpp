#include "perception/chiral.h"

#include "model/atom.h"

#include <algorithm>

Chiral::Chiral(Atom* model) : model(model) {}

int Chiral::get_chirality(int atom)
{
    const int natom = model->get_natom();
    if (atom < 0 || atom >= natom)
        return 0;
    int hydrogens = 0;
    for (int k = 0; k < MAXBOND; ++k) {
        const int p = model->get_iat(atom, k);
        if (p >= 0 && model->get_bo(atom, k) != 9 && model->get_atomnum(p) == 1)
            ++hydrogens;
    }
    if (model->count_attachments(atom) != 4 || hydrogens >= 2)
        return 0;

    visited.assign(natom, false);
    visited[atom] = true;
    for (int k = 0; k < 4; ++k) {
        const int root = model->get_iat(atom, k);
        if (root < 0 || root >= natom)
            return 0;
        BRANCH& b = branches[k];
        b.atom = root;
        b.level[0] = {root};
        b.sum[0] = b.maxnum = model->get_atomnum(root);
        b.rank = -1;
        visited[root] = true;
    }
    assign_ranks(0);

    // Branches grow in order, ranked ones too, so an atom that two branches
    // reach at the same depth (a ring) is claimed by the lower-numbered one.
    for (int level = 1; level < NLEVEL && check_set() < 4 && check_use(visited); ++level) {
        for (BRANCH& b : branches) {
            std::vector<int> next;
            if (get_next_rank(b.level[level - 1], visited, next))
                b.level[level] = std::move(next);
        }
        assign_ranks(level);
    }
    if (check_set() < 4)
        return 0;
    const int a1 = branches[holder[0]].atom;
    const int a2 = branches[holder[1]].atom;
    const int a3 = branches[holder[2]].atom;
    const int a4 = branches[holder[3]].atom;
    return model->dihdrl(a1, a2, a3, a4) > 0.0 ? 1 : -1;
}

void Chiral::assign_ranks(int level)
{
    int values[4] = {};
    int branch_of[4] = {};
    const int given = check_set();
    load_data(level, values, branch_of);
    if (level == 0 || given == 0) {
        ksort(4, values, branch_of);
        assign4(values, branch_of);
    } else if (given == 1) {
        assign3(values, branch_of);
    } else if (given == 2) {
        assign2(values, branch_of);
    }
}

void Chiral::load_data(int level, int* values, int* branch_of)
{
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        BRANCH& b = branches[k];
        if (b.rank != -1)
            continue;
        int sum = 0;
        int maxnum = 0;
        for (int a : b.level[level]) {
            const int number = model->get_atomnum(a);
            sum += number;
            maxnum = std::max(maxnum, number);
        }
        b.sum[level] = sum;
        b.maxnum = maxnum;
        int total = 0;
        for (int l = 0; l <= level; ++l)
            total += b.sum[l];
        values[n] = total;
        branch_of[n] = k;
        ++n;
    }
}

int Chiral::check_set() const
{
    return static_cast<int>(std::count(std::begin(ranked), std::end(ranked), true));
}

bool Chiral::check_use(const std::vector<bool>& visited) const
{
    return std::find(visited.begin(), visited.end(), false) != visited.end();
}

bool Chiral::get_next_rank(const std::vector<int>& sphere, std::vector<bool>& visited,
                           std::vector<int>& next) const
{
    for (int a : sphere) {
        int left = model->count_attachments(a);
        for (int k = 0; k < MAXBOND && left > 0; ++k) {
            const int b = model->get_iat(a, k);
            if (b < 0)
                continue;
            --left;
            if (b >= static_cast<int>(visited.size()) || visited[b])
                continue;
            visited[b] = true;
            const int order = model->get_bo(a, k);
            const int copies = order == 3 ? 3 : (order == 2 ? 2 : 1);
            next.insert(next.end(), copies, b);
        }
    }
    return !next.empty();
}

void Chiral::ksort(int n, int* values, int* keys) const
{
    model->ksort2(n, values, keys);
}

void Chiral::give(int b, int r)
{
    if (r < 1 || r > 4 || ranked[r - 1] || branches[b].rank != -1)
        return;
    branches[b].rank = r;
    ranked[r - 1] = true;
    holder[r - 1] = b;
}

int Chiral::smallest_free() const
{
    for (int r = 1; r <= 4; ++r) {
        if (!ranked[r - 1])
            return r;
    }
    return 0;
}

int Chiral::largest_free() const
{
    for (int r = 4; r >= 1; --r) {
        if (!ranked[r - 1])
            return r;
    }
    return 0;
}

namespace {

// The entry of n whose value is strictly above (sign 1) or below (sign -1)
// every other entry, or -1.
int strict_extreme(const int* v, int n, int sign)
{
    for (int i = 0; i < n; ++i) {
        bool beats_all = true;
        for (int j = 0; j < n && beats_all; ++j)
            beats_all = j == i || sign * v[i] > sign * v[j];
        if (beats_all)
            return i;
    }
    return -1;
}

}

void Chiral::assign4(int* values, int* branch_of)
{
    int maxnum[4];
    for (int i = 0; i < 4; ++i)
        maxnum[i] = branches[branch_of[i]].maxnum;
    const int top = strict_extreme(maxnum, 4, 1);
    const int bottom = strict_extreme(maxnum, 4, -1);
    if (top >= 0)
        give(branch_of[top], 1);
    if (bottom >= 0)
        give(branch_of[bottom], 4);
    // The middle branches wait for the next sphere.
    if (top >= 0 || bottom >= 0)
        return;

    if (values[0] > values[1]) {
        give(branch_of[0], 1);
        if (values[1] > values[2]) {
            give(branch_of[1], 2);
            if (values[2] > values[3]) {
                give(branch_of[2], 3);
                give(branch_of[3], 4);
            }
        }
    }
    if (values[3] < values[2])
        give(branch_of[3], 4);
}

void Chiral::assign3(int* values, int* branch_of)
{
    int maxnum[3];
    for (int i = 0; i < 3; ++i)
        maxnum[i] = branches[branch_of[i]].maxnum;
    if (maxnum[0] != maxnum[1] && maxnum[1] != maxnum[2] && maxnum[0] != maxnum[2]) {
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return maxnum[a] > maxnum[b]; });
        for (int i : order)
            give(branch_of[i], smallest_free());
        return;
    }
    const int top = strict_extreme(maxnum, 3, 1);
    const int bottom = strict_extreme(maxnum, 3, -1);
    if (top >= 0)
        give(branch_of[top], smallest_free());
    if (bottom >= 0)
        give(branch_of[bottom], largest_free());
    if (top >= 0 || bottom >= 0)
        return;

    const int high = strict_extreme(values, 3, 1);
    if (high >= 0) {
        give(branch_of[high], smallest_free());
        const int a = (high + 1) % 3;
        const int b = (high + 2) % 3;
        if (values[a] != values[b]) {
            const bool a_first = values[a] > values[b];
            give(branch_of[a_first ? a : b], smallest_free());
            give(branch_of[a_first ? b : a], largest_free());
        }
        return;
    }
    const int low = strict_extreme(values, 3, -1);
    if (low >= 0)
        give(branch_of[low], largest_free());
}

void Chiral::assign2(int* values, int* branch_of)
{
    const BRANCH& b0 = branches[branch_of[0]];
    const BRANCH& b1 = branches[branch_of[1]];
    int first;
    if (b0.maxnum != b1.maxnum)
        first = b0.maxnum > b1.maxnum ? 0 : 1;
    else if (values[0] != values[1])
        first = values[0] > values[1] ? 0 : 1;
    else
        return;
    give(branch_of[first], smallest_free());
    give(branch_of[1 - first], largest_free());
}

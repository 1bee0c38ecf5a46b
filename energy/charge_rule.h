#ifndef QUARVEX_CHARGE_RULE_H
#define QUARVEX_CHARGE_RULE_H

// How a charge term picks and scales its pairs.
struct ChargeRule {
    double electric = 0.0;       // electrostatic constant over the dielectric
    double scale14 = 1.0;        // factor of a 1-4 pair
    // Coordination bonds exclude through the molecule's list of them rather
    // than through the bond slots.
    bool coord_list = false;
};

#endif

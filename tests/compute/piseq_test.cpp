#include "compute/picalc.h"
#include "tests/compute/pi_fixture.h"
#include "tests/support/cout_capture.h"

#include <gtest/gtest.h>
#include <iostream>

TEST(Explore, Numbers)
{
    for (int which = 0; which < 3; ++which) {
        PiJob job(1);
        job.build(which == 0 ? butadiene() : which == 1 ? benzene(2) : benzene(40));
        auto pi = job.make_pi<Picalc>();
        job.assign();
        {
            CoutCapture quiet;
            pi->korbit();
        }
        pi->piseq();
        for (double b : pi->get_bondord()) std::cout << b << " ";
        std::cout << "\n";
        for (double b : pi->get_pbeta()) std::cout << b << " ";
        std::cout << "\n";
        for (double b : pi->get_pipop()) std::cout << b << " ";
        std::cout << "\ntepi " << pi->get_tepi(0) << " totsb " << pi->get_totsb(0) << "\n";
        for (int b = 0; b < job.bonds->get_nbnd(); ++b)
            std::cout << job.bonds->get_bl(b) << "/" << job.bonds->get_bk(b) << " ";
        std::cout << "\n";
        for (int t = 0; t < job.torsions->get_ntor(); ++t)
            std::cout << job.torsions->get_v2(t) << " ";
        std::cout << "\n";
    }
}

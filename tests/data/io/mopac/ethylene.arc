

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Fri Dec 18 01:35:08 2026

           Empirical Formula: C2 H4  =     6 atoms

 PM7 AUX VECTORS LARGE 1SCF
 ethylene_full



     1SCF WAS SPECIFIED, SO BFGS WAS NOT USED                 
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =         15.20983 KCAL/MOL =      63.63794 KJ/MOL
          DIPOLE                  =          0.00000 DEBYE   POINT GROUP:  D2h 
          NO. OF FILLED LEVELS    =          6
          IONIZATION POTENTIAL    =         10.744641 EV
          HOMO LUMO ENERGIES (EV) =        -10.745  1.005
          MOLECULAR WEIGHT        =         28.0536
          COSMO AREA              =         71.65 SQUARE ANGSTROMS
          COSMO VOLUME            =         53.36 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     6    H     4     3.06464
            H     5    H     3     2.96622
            C     2    C     1     0.00000
          SCF CALCULATIONS        =          1
          WALL-CLOCK TIME         =      0.058 SECONDS
          COMPUTATION TIME        =      0.101 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 AUX VECTORS LARGE 1SCF
 ethylene_full

  C    -0.66502400 +1   0.02484800 +1   0.00323500 +1
  C     0.66502400 +1  -0.02484800 +1  -0.00323500 +1
  H    -1.24502600 +1  -0.87929600 +1   0.15731400 +1
  H    -1.17740800 +1   0.96981000 +1  -0.14553100 +1
  H     1.24502600 +1   0.87929600 +1  -0.15731400 +1
  H     1.17740800 +1  -0.96981000 +1   0.14553100 +1


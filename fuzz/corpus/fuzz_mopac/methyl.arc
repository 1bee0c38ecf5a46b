

                     SUMMARY OF  PM7 CALCULATION

                                                       MOPAC v22.0.6 Linux
                                                       Fri Dec 18 01:35:02 2026

           Empirical Formula: C H3  =     4 atoms

 PM7 AUX VECTORS LARGE 1SCF DOUBLET UHF
 methyl_full



     1SCF WAS SPECIFIED, SO BFGS WAS NOT USED                 
     SCF FIELD WAS ACHIEVED                                   

          HEAT OF FORMATION       =         42.20649 KCAL/MOL =     176.59196 KJ/MOL
          DIPOLE                  =          0.91531 DEBYE   POINT GROUP:  C3v 
          (SZ)                    =          0.500000
          (S**2)                  =          0.752691
          NO. OF ALPHA ELECTRONS  =          4
          NO. OF BETA  ELECTRONS  =          3
          IONIZATION POTENTIAL    =         10.391132 EV
          ALPHA SOMO LUMO (EV)    =        -10.391  5.599
          BETA  SOMO LUMO (EV)    =        -13.474  0.540
          MOLECULAR WEIGHT        =         15.0347
          COSMO AREA              =         53.41 SQUARE ANGSTROMS
          COSMO VOLUME            =         36.11 CUBIC ANGSTROMS

          MOLECULAR DIMENSIONS (Angstroms)

            Atom       Atom       Distance
            H     3    H     2     1.81163
            H     4    H     2     1.56892
            C     1    H     2     0.36982
          SCF CALCULATIONS        =          1
          WALL-CLOCK TIME         =      0.044 SECONDS
          COMPUTATION TIME        =      0.102 SECONDS


          FINAL GEOMETRY OBTAINED
 PM7 AUX VECTORS LARGE 1SCF DOUBLET UHF
 methyl_full

  C     0.00297300 +1  -0.00000400 +1   0.27735200 +1
  H     1.03111600 +1  -0.16921400 +1  -0.10352000 +1
  H    -0.66358100 +1  -0.80927300 +1  -0.08535800 +1
  H    -0.37050800 +1   0.97849100 +1  -0.08847400 +1


"""The OPLS-AA charge rows of data/oplsaa.prm: which published OPLS-AA type each of our
types is in each bonded environment ("oplstype" rows), and the bond charge increments
between published types ("bndchrg" rows) from which the charge assignment builds every
atom's charge (energy/kcharge_opls.cpp).

The rows come from the group templates below: small molecules of every common group that
the published set has types for, each atom written as our type (what the atom typer gives
it) and the published type whose charge it must carry. The environment descriptions of the
template atoms (tools/opls_environment.py) become the "oplstype" rows, and the increments
are solved so that every template atom gets exactly its published charge: an atom's charge
is the formal charge of its published type plus, for each bond, the increment of the pair
of published types (the smaller type gives it to the larger). Increments move charge within
a bond, so any molecule carries the formal charges of its types whatever rows it finds.

Where published types differ only in what the increments already express, the atoms share
one published type in the rows (a plain alkane carbon for every sp3 carbon, the first
published hydrogen of the class and charge for every hydrogen); "!" after a published type keeps it
apart, and "@" after it names the published type whose rows it shares (an amide oxygen
whose charge its carbon's increment sets); "?" marks an atom whose published charge the
descriptions cannot tell from another template's, so that it takes what the rows give. Two published types joined by "/" are two
hydrogens that only the geometry tells apart; both get the mean of the two charges. "^" at
the end keeps an atom to its fullest description, where its shorter ones are another's, and
"~" lets a ring carbon that carries a group claim its ring position as a bare ring carbon
does. "a|b" before the colon: the atom typer gives the atom our type a or b by the Kekule
structure drawn; the rows are written for both.
"""

import re
from fractions import Fraction

from opls_environment import Environment, read_smiles, small_rings

# The five CH groups of a monosubstituted benzene ring.
RING_CH = " ".join(["7:90(34:91)"] * 5)

# Template: name, SMILES of the heavy atoms, and for each heavy atom in SMILES order
# "our type:published type", followed by its hydrogens the same way in parentheses.
TEMPLATES = [
    ("ethane", "CC", "1:80(29:85 29:85 29:85) 1:80(29:85 29:85 29:85)"),
    ("propane", "CCC", "1:80(29:85 29:85 29:85) 1:81(29:85 29:85) 1:80(29:85 29:85 29:85)"),
    ("isobutane", "CC(C)C",
     "1:80(29:85 29:85 29:85) 1:82(29:85) 1:80(29:85 29:85 29:85) 1:80(29:85 29:85 29:85)"),
    ("neopentane", "CC(C)(C)C", "1:80(29:85 29:85 29:85) 1:84 1:80(29:85 29:85 29:85) "
     "1:80(29:85 29:85 29:85) 1:80(29:85 29:85 29:85)"),
    ("ethylene", "C=C", "10:88(30:89 30:89) 10:88(30:89 30:89)"),
    ("propene", "C=CC", "10:88(30:89 30:89) 10:87(30:89) 1:80(29:85 29:85 29:85)"),
    ("benzene", "c1ccccc1", "7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91)"),
    ("toluene", "Cc1ccccc1", "1:93(29:85 29:85 29:85) 7:90 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91) 7:90(34:91)"),
    ("pyridine", "n1ccccc1", "60:461 7:462(34:465) 7:463(34:466) 7:464(34:467) "
     "7:463(34:466) 7:462(34:465)"),
    ("pyrimidine", "n1cnccc1", "60:471 19:472(43:475) 60:471 8:473(34:476) 7:474(34:477) "
     "8:473(34:476)"),
    ("pyrazine", "n1ccncc1", "60:468 8:469(34:470) 8:469(34:470) 60:468 8:469(34:470) "
     "8:469(34:470)"),
    ("pyridazine", "n1ncccc1", "60:478 60:478 8:479(34:481) 7:480(34:482) 7:480(34:482) "
     "8:479(34:481)"),
    ("1,3,5-triazine", "n1cncnc1", "60:582 7:583(43:584) 60:582 7:583(43:584) 60:582 "
     "7:583(43:584)"),
    ("pyrrole", "[nH]1cccc1", "58:483(38:486) 12:484(42:487) 7:485(34:488) 7:485(34:488) "
     "12:484(42:487)"),
    ("imidazole", "[nH]1cncc1", "58:498(38:503) 15:499(43:504) 59:500 13:501(34:505) "
     "12:502(42:506)"),
    ("pyrazole", "[nH]1nccc1", "58:489(38:494) 59:490 13:491(34:495) 7:492(34:496) "
     "12:493(42:497)"),
    ("oxazole", "o1cncc1", "47:512 14:513(43:517) 59:514 7:515(34:518) 14:516(34:519)"),
    ("isoxazole", "o1nccc1", "47:520 59:521 7:522(34:525) 7:523(34:526) 14:524(34:527)"),
    ("thiazole", "s1cncc1", "69:574 14:575(43:579) 59:576 7:577(34:580) 14:578(34:581)"),
    ("indole", "[nH]1ccc2ccccc12", "58:528(38:537) 12:529(42:538) 7:530(34:539) 7:536 "
     "7:531(34:540) 7:532(34:541) 7:533(34:542) 7:534(34:543) 7:535"),
    ("quinoline", "n1cccc2ccccc12", "60:544 7:545(34:554) 7:546(34:555) 7:547(34:556) 7:553 "
     "7:548(34:557) 7:549(34:558) 7:550(34:559) 7:551(34:560) 7:552"),
    ("purine", "n1cnc2c(c1)nc[nH]2", "60:561 19:562(43:570) 60:563 7:564 7:565 8:566(34:571) "
     "59:567 15:568(43:572) 58:569(38:573)"),
    ("furan", "o1cccc1", "47:507 14:508(34:510) 22:509(34:511) 22:509(34:511) 14:508(34:510)"),
    ("1-methylimidazole", "Cn1cncc1", "1:603(29:607 29:607 29:607) 58:598 18:599(43:604) "
     "59:600 13:601(34:605) 13:602(42:606)"),
    ("2-methylpyridine", "Cc1ncccc1", "1:611(29:85 29:85 29:85) 7:462 60:461 7:462(34:465) "
     "7:463(34:466) 7:464(34:467) 7:463(34:466)"),
    # Alkyl groups on azine and azole carbons: the group carries the charge of the ring
    # hydrogen it replaces, as the methyl of 2-methylpyridine does.
    ("2-ethylpyridine", "CCc1ccccn1", "1:80(29:85 29:85 29:85) 1:612(29:85 29:85) 7:462 "
     "7:463(34:466) 7:464(34:467) 7:463(34:466) 7:462(34:465) 60:461"),
    ("4-methylpyrimidine", "Cc1ccncn1", "1:615(29:85 29:85 29:85) 8:473 7:474(34:477) "
     "8:473(34:476) 60:471 19:472(43:475) 60:471"),
    ("2-methylpyrazine", "Cc1cnccn1", "1:617(29:85 29:85 29:85) 8:469 8:469(34:470) 60:468 "
     "8:469(34:470) 8:469(34:470) 60:468"),
    ("3-methylpyridazine", "Cc1cccnn1", "1:613(29:85 29:85 29:85) 8:479 7:480(34:482) "
     "7:480(34:482) 8:479(34:481) 60:478 60:478"),
    ("2-methylpyrrole", "Cc1ccc[nH]1", "1:619(29:85 29:85 29:85) 12:484 7:485(34:488) "
     "7:485(34:488) 12:484(42:487) 58:483(38:486)"),
    ("2-methylfuran", "Cc1ccco1", "1:621(29:85 29:85 29:85) 14:508 22:509(34:511) "
     "22:509(34:511) 14:508(34:510) 47:507"),
    ("3-methylindole", "Cc1c[nH]c2ccccc12", "1:630(29:85 29:85 29:85) 7:530 12:529(42:538) "
     "58:528(38:537) 7:535 7:534(34:543) 7:533(34:542) 7:532(34:541) 7:531(34:540) 7:536"),
    ("4-phenylpyridine", "n1ccc(cc1)-c1ccccc1", "60:461 7:462(34:465) 7:463(34:466) 7:635 "
     "7:463(34:466) 7:462(34:465) 7:636 " + RING_CH),
    ("acetonitrile", "CC#N", "25:696(29:700 29:700 29:700) 24:695 72:694"),
    ("propionitrile", "CCC#N", "1:80(29:85 29:85 29:85) 25:697(29:700 29:700) 24:695 72:694"),
    ("benzonitrile", "N#Cc1ccccc1", "72:204 24:203 7:202 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    ("nitromethane", "C[N+](=O)[O-]", "1:703(29:704 29:704 29:704) 70:701 71:702 71:702"),
    ("nitroethane", "CC[N+](=O)[O-]",
     "1:80(29:85 29:85 29:85) 1:705(29:704 29:704) 70:701 71:702 71:702"),
    ("nitrobenzene", "[O-][N+](=O)c1ccccc1", "71:702 70:708 71:702 7:709 7:90(34:91) "
     "7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91)"),
    ("formamide", "NC=O", "55:179(38:182 38:182) 5:177(29:221) 49:178"),
    ("acetamide", "CC(N)=O", "1:80(29:85 29:85 29:85) 5:177 55:179(38:182 38:182) 49:178"),
    ("N-methylacetamide", "CNC(C)=O",
     "1:184(29:85 29:85 29:85) 55:180(38:183) 5:177 1:80(29:85 29:85 29:85) 49:178"),
    ("N,N-dimethylacetamide", "CN(C)C(C)=O", "1:848(29:852 29:852 29:852) 55:847 "
     "1:848(29:852 29:852 29:852) 5:845 1:80(29:85 29:85 29:85) 49:846@178"),
    ("N,N-dimethylformamide", "CN(C)C=O", "1:848(29:852 29:852 29:852) 55:847 "
     "1:848(29:852 29:852 29:852) 5:853(29:855) 49:854@178"),
    ("N-phenylacetamide", "CC(=O)Nc1ccccc1", "1:80(29:85 29:85 29:85) 5:177 49:178 "
     "55:207(38:183) 7:208@746 7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91)"),
    ("succinimide", "O=C1CCC(=O)N1", "49:195@178 5:194 1:199(29:85 29:85) 1:199(29:85 29:85) 5:194 "
     "49:195@178 55:193(38:196)"),
    ("glutarimide", "O=C1CCCC(=O)N1", "49:195@178 5:194 1:199(29:85 29:85) 1:81(29:85 29:85) "
     "1:199(29:85 29:85) 5:194 49:195@178 55:193(38:196)"),
    ("uracil", "O=C1C=CNC(=O)N1", "49:271@178 5:265 10:266(30:272) 10:267(30:273) 55:262(38:268) "
     "5:263 49:269@190 55:264(38:270)"),
    ("thymine", "CC1=CNC(=O)NC1=O", "1:274(29:275 29:275 29:275) 10:266 10:267(30:273) "
     "55:262(38:268) 5:263 49:269@190 55:264(38:270) 5:265 49:271@178"),
    # The nucleobases and their N-methyl forms. Their methyl and amino groups read as
    # 1-methylimidazole's methyl and as any aminoazine's NH2 two bonds out, so every atom
    # claims only its fullest description: a chain atom's shows the ring position it stands
    # on.
    ("1-methyluracil", "CN1C=CC(=O)NC1=O", "1:316^(29:317^ 29:317^ 29:317^) 55:262^ "
     "10:267^(30:273^) 10:266^(30:272^) 5:265^ 49:271@178^ 55:264^(38:270^) 5:263^ "
     "49:269@190^"),
    ("1-methylthymine", "CN1C=C(C)C(=O)NC1=O", "1:316^(29:317^ 29:317^ 29:317^) 55:262^ "
     "10:267^(30:273^) 10:266^ 1:274^(29:275^ 29:275^ 29:275^) 5:265^ 49:271@178^ "
     "55:264^(38:270^) 5:263^ 49:269@190^"),
    ("cytosine", "NC1=NC(=O)NC=C1", "57:284^(38:285/286^ 38:285/286^) 9:279^~ 57:278^ 5:277^ "
     "49:283^ 55:276^(38:282^) 10:281^(30:288^) 10:280^(30:287^)"),
    ("1-methylcytosine", "CN1C=CC(N)=NC1=O", "1:318^(29:319^ 29:319^ 29:319^) 55:276^ "
     "10:281^(30:288^) 10:280^(30:287^) 9:279^~ 57:284^(38:285/286^ 38:285/286^) 57:278^ "
     "5:277^ 49:283^"),
    ("cytosinium", "NC1=[NH+]C(=O)NC=C1", "57:329^(38:330/331^ 38:330/331^) 8:323^~ "
     "57:322^(40:328^) 5:321^ 49:327^ 55:320^(38:326^) 10:325^(30:333^) 10:324^(30:332^)"),
    ("1-methylcytosinium", "CN1C=CC(N)=[NH+]C1=O", "1:334^(29:335^ 29:335^ 29:335^) 55:320^ "
     "10:325^(30:333^) 10:324^(30:332^) 8:323^~ 57:329^(38:330/331^ 38:330/331^) "
     "57:322^(40:328^) 5:321^ 49:327^"),
    ("9-methyladenine", "Cn1cnc2c(N)ncnc21", "1:314^(29:315^ 29:315^ 29:315^) 58:297^ "
     "18:296^(43:302^) 59:295^ 7:293^ 8:294^~ 54|57:299^(38:300/301^ 38:300/301^) 60:289^ "
     "19:290^(43:298^) 60:291^ 7:292^"),
    ("guanine", "NC1=Nc2[nH]cnc2C(=O)N1", "57:311^(38:312^ 38:312^) 8:305^~ 57:306^ 7:307^ "
     "58:297^(38:303^) 15:296^(43:302^) 59:295^ 7:308^ 5:309^ 49:313^ 55:304^(38:310^)"),
    ("9-methylguanine", "Cn1cnc2c1N=C(N)NC2=O", "1:314^(29:315^ 29:315^ 29:315^) 58:297^ "
     "18:296^(43:302^) 59:295^ 7:308^ 7:307^ 57:306^ 8:305^~ 57:311^(38:312^ 38:312^) "
     "55:304^(38:310^) 5:309^ 49:313^"),
    ("urea", "NC(N)=O", "55:191(38:192 38:192) 5:189 55:191(38:192 38:192) 49:190"),
    ("dimethyl sulfide", "CSC", "1:151(29:85 29:85 29:85) 69:144 1:151(29:85 29:85 29:85)"),
    ("methanethiol", "CS", "1:159(29:85 29:85 29:85) 68:142(37:146)"),
    ("ethanethiol", "CCS", "1:80(29:85 29:85 29:85) 1:148(29:85 29:85) 68:142(37:146)"),
    ("dimethyl disulfide", "CSSC",
     "1:155(29:85 29:85 29:85) 69:145 69:145 1:155(29:85 29:85 29:85)"),
    ("dimethyl sulfoxide", "CS(C)=O",
     "1:439(29:85 29:85 29:85) 75:437 1:439(29:85 29:85 29:85) 77:438"),
    ("dimethyl sulfoxide, charge-separated", "C[S+](C)[O-]",
     "1:439(29:85 29:85 29:85) 75:437 1:439(29:85 29:85 29:85) 77:438"),
    # The published set has no methyl of a sulfone: the sulfonyl group is neutral, so its
    # methyls are the alkane's.
    ("dimethyl sulfone", "CS(C)(=O)=O",
     "1:80(29:85 29:85 29:85) 76:434 1:80(29:85 29:85 29:85) 77:435 77:435"),
    ("methanesulfonamide", "CS(N)(=O)=O",
     "1:417(29:418 29:418 29:418) 76:415 55:419(38:420 38:420) 77:416 77:416"),
    ("N-methylmethanesulfonamide", "CNS(C)(=O)=O", "1:423(29:424 29:424 29:424) "
     "55:421(38:422) 76:415 1:417(29:418 29:418 29:418) 77:416 77:416"),
    ("dimethyl phosphate", "COP(=O)([O-])OC", "1:384(29:385 29:385 29:385) 47:383 66:381 "
     "50:382 50:382 47:383 1:384(29:385 29:385 29:385)"),
    # Its methyl reads as dimethyl phosphate's: the two differ only in the phosphate's
    # charge, three bonds away.
    ("methyl phosphate", "COP(=O)([O-])[O-]",
     "1:389?(29:390? 29:390? 29:390?) 47:388 66:386 50:387 50:387 50:387"),
    ("methyl methylphosphonate", "COP(C)(=O)[O-]", "1:394?(29:395? 29:395? 29:395?) 47:393 "
     "66:391 1:396(29:397 29:397 29:397) 50:392 50:392"),
    ("acetate", "CC(=O)[O-]", "1:215(29:85 29:85 29:85) 5:213 50:214 50:214"),
    ("propanoate", "CCC(=O)[O-]",
     "1:80(29:85 29:85 29:85) 1:216(29:85 29:85) 5:213 50:214 50:214"),
    ("benzoate", "[O-]C(=O)c1ccccc1", "50:214 5:213 50:214 7:842 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91) 7:90(34:91)"),
    ("ammonium", "[NH4+]", "56:229(40:232 40:232 40:232 40:232)"),
    ("methylammonium", "C[NH3+]", "1:234(29:85 29:85 29:85) 56:230(40:233 40:233 40:233)"),
    ("dimethylammonium", "C[NH2+]C",
     "1:240(29:85 29:85 29:85) 56:252(40:253 40:253) 1:240(29:85 29:85 29:85)"),
    ("trimethylammonium", "C[NH+](C)C", "1:772(29:85 29:85 29:85) 56:770(40:771) "
     "1:772(29:85 29:85 29:85) 1:772(29:85 29:85 29:85)"),
    ("tetramethylammonium", "C[N+](C)(C)C", "1:888(29:892 29:892 29:892) 56:231 "
     "1:888(29:892 29:892 29:892) 1:888(29:892 29:892 29:892) 1:888(29:892 29:892 29:892)"),
    ("guanidinium", "NC(N)=[NH2+]",
     "57:243(38:244 38:244) 8:245 57:243(38:244 38:244) 57:243(40:244 40:244)"),
    ("methylguanidinium", "CNC(N)=[NH2+]", "1:248(29:85 29:85 29:85) 57:246(38:247) 8:245 "
     "57:243(38:244 38:244) 57:243(40:244 40:244)"),
    ("benzamidinium", "NC(=[NH2+])c1ccccc1", "57:684(38:685/686 38:685/686) 8:683 "
     "57:684(40:685/686 40:685/686) 7:677 7:678(34:681) 7:679(34:682) 7:680(34:687) "
     "7:679(34:682) 7:678(34:681)"),
    ("imidazolium", "c1c[nH+]c[nH]1",
     "12:451(42:91) 12:451(42:91) 56:453(40:454) 7:450(43:91) 58:453(38:454)"),
    ("methoxide", "C[O-]", "1:360(29:85 29:85 29:85) 52:362"),
    ("methyl thiolate", "C[S-]", "1:357(29:358 29:358 29:358) 69:359"),
    ("methanol", "CO", "1:99(29:98 29:98 29:98) 44:96(36:97)"),
    ("ethanol", "CCO", "1:80(29:85 29:85 29:85) 1:99(29:85 29:85) 44:96(36:97)"),
    ("phenol", "Oc1ccccc1", "44:109(36:110) 7:108 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    ("dimethyl ether", "COC", "1:123(29:127 29:127 29:127) 47:122 1:123(29:127 29:127 29:127)"),
    ("diethyl ether", "CCOCC", "1:80(29:85 29:85 29:85) 1:124(29:127 29:127) 47:122 "
     "1:124(29:127 29:127) 1:80(29:85 29:85 29:85)"),
    ("anisole", "COc1ccccc1", "1:123(29:127 29:127 29:127) 47:121 7:141 7:90(34:91) "
     "7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91)"),
    ("methylamine", "CN", "1:733(29:741 29:741 29:741) 53:730(38:739 38:739)"),
    ("dimethylamine", "CNC", "1:734(29:741 29:741 29:741) 53:731(38:740) "
     "1:734(29:741 29:741 29:741)"),
    ("trimethylamine", "CN(C)C", "1:735(29:741 29:741 29:741) 53:732 "
     "1:735(29:741 29:741 29:741) 1:735(29:741 29:741 29:741)"),
    ("aniline", "Nc1ccccc1", "54:730(38:739 38:739) 7:746 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    # Groups on a benzene ring that the published set types apart, with the ring carbon
    # that carries them where it has a type of its own.
    ("benzamide", "NC(=O)c1ccccc1", "55:179(38:182 38:182) 5:176 49:178 7:90 " + RING_CH),
    ("benzaldehyde", "O=Cc1ccccc1", "49:220 5:174(29:221) 7:90 " + RING_CH),
    ("acetophenone", "CC(=O)c1ccccc1", "1:80(29:85 29:85 29:85) 5:175 49:223 7:90 " + RING_CH),
    ("benzophenone", "O=C(c1ccccc1)c1ccccc1", "49:223 5:173 7:90 " + RING_CH + " 7:90 " + RING_CH),
    ("methyl benzoate", "COC(=O)c1ccccc1",
     "1:409(29:410 29:410 29:410) 47:408 5:412 49:407@223 7:90 " + RING_CH),
    ("phenyl acetate", "CC(=O)Oc1ccccc1",
     "1:80(29:85 29:85 29:85) 5:406 49:407@210 47:414 7:413@141 " + RING_CH),
    ("thioanisole", "CSc1ccccc1", "1:151(29:85 29:85 29:85) 69:164 7:170 " + RING_CH),
    ("thiophenol", "Sc1ccccc1", "68:675(37:146) 7:676 " + RING_CH),
    ("trifluorotoluene", "FC(F)(F)c1ccccc1", "62:667 1:666! 62:667 62:667 7:665@90 " + RING_CH),
    ("benzenesulfonamide", "NS(=O)(=O)c1ccccc1",
     "55:419(38:420 38:420) 76:415 77:416 77:416 7:429 " + RING_CH),
    ("N-phenylurea", "NC(=O)Nc1ccccc1",
     "55:191(38:192 38:192) 5:189 49:190 55:843(38:192) 7:844@746 " + RING_CH),
    ("benzyl alcohol", "OCc1ccccc1", "44:96(36:97) 1:160!(29:85 29:85) 7:163@90 " + RING_CH),
    ("ethylbenzene", "CCc1ccccc1", "1:80(29:85 29:85 29:85) 1:94(29:85 29:85) 7:90 " + RING_CH),
    ("acetic acid", "CC(=O)O", "1:80(29:85 29:85 29:85) 5:209 49:210 46:211(36:212)"),
    ("benzoic acid", "OC(=O)c1ccccc1", "46:211(36:212) 5:411 49:210@223 7:90 7:90(34:91) "
     "7:90(34:91) 7:90(34:91) 7:90(34:91) 7:90(34:91)"),
    ("methyl acetate", "CC(=O)OC",
     "1:80(29:85 29:85 29:85) 5:406 49:407@210 47:408 1:409(29:410 29:410 29:410)"),
    ("propylene carbonate", "CC1COC(=O)O1", "1:717(29:720 29:720 29:720) 1:716!^(29:719^) "
     "1:715!^(29:718^ 29:718^) 48:714^ 5:713^ 49:712@210 48:714^"),
    ("acetohydroxamic acid", "CC(=O)NO", "1:80(29:85 29:85 29:85) 5:820^ 49:822@178 55:823^(38:824^) "
     "44:825^(36:826^)"),
    # Alcohols with a heteroatom on the next carbon: their hydroxyl reads as ethanol's two
    # bonds out, so the O-H claims only its three-bond description. The CF3 group claims only
    # its fullest description, which shows the CH2-O, so that other CF3 groups on a saturated
    # carbon keep the alkyl fluoride's charges.
    ("trifluoroethanol", "OCC(F)(F)F", "44:104^(36:105^) 1:102(29:107 29:107) 1:103!^ 62:106 "
     "62:106 62:106"),
    ("ethylene glycol", "OCCO", "44:111^(36:112^) 1:115(29:118 29:118) 1:115(29:118 29:118) "
     "44:111^(36:112^)"),
    ("1,2-propanediol", "OCC(O)C", "44:111^(36:112^) 1:115(29:118 29:118) 1:116(29:118) "
     "44:111^(36:112^) 1:80(29:85 29:85 29:85)"),
    ("acetone", "CC(C)=O", "1:80(29:85 29:85 29:85) 5:222 1:80(29:85 29:85 29:85) 49:223"),
    ("acetaldehyde", "CC=O", "1:80(29:85 29:85 29:85) 5:219(29:221) 49:220"),
    ("fluoroethane", "CCF", "1:80(29:85 29:85 29:85) 1:787(29:788 29:788) 62:786"),
    ("chloroethane", "CCCl", "1:80(29:85 29:85 29:85) 1:801(29:802 29:802) 63:800"),
    ("bromoethane", "CCBr", "1:80(29:85 29:85 29:85) 1:806(29:807 29:807) 64:805"),
    ("iodoethane", "CCI", "1:80(29:85 29:85 29:85) 1:835(29:839 29:839) 65:838"),
    # Perfluoroalkyl and trifluoromethoxy carbons claim only their fullest description, so
    # that a CF3 on another carbon or oxygen keeps the alkyl fluoride's charges.
    ("tetrafluoromethane", "FC(F)(F)F", "62:795 1:794! 62:795 62:795 62:795"),
    ("hexafluoroethane", "FC(F)(F)C(F)(F)F", "62:795 1:791!^ 62:795 62:795 1:791!^ 62:795 62:795 "
     "62:795"),
    ("trifluoroanisole", "FC(F)(F)Oc1ccccc1", "62:816 1:815!^ 62:816 62:816 47:814 7:813@141 "
     + RING_CH),
    ("fluorobenzene", "Fc1ccccc1", "62:660 7:659 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    ("hexafluorobenzene", "Fc1c(F)c(F)c(F)c(F)c1F",
     "62:662 7:661 7:661 62:662 7:661 62:662 7:661 62:662 7:661 62:662 7:661 62:662"),
    ("vinyl chloride", "ClC=C", "63:168 10:169(30:89) 10:88(30:89 30:89)"),
    ("1,1-dichloroethene", "ClC(Cl)=C", "63:341 10:342 63:341 10:88(30:89 30:89)"),
    ("chlorobenzene", "Clc1ccccc1", "63:206 7:205 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    ("bromobenzene", "Brc1ccccc1", "64:671 7:670 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    ("iodobenzene", "Ic1ccccc1", "65:673 7:672 7:90(34:91) 7:90(34:91) 7:90(34:91) "
     "7:90(34:91) 7:90(34:91)"),
    ("tetramethylsilane", "C[Si](C)(C)C", "1:871(29:85 29:85 29:85) 88:866 "
     "1:871(29:85 29:85 29:85) 1:871(29:85 29:85 29:85) 1:871(29:85 29:85 29:85)"),
    ("water", "O", "51:63(41:64 41:64)"),
    ("t-butyl cation", "C[C+](C)C", "1:642(29:643 29:643 29:643) 73:641 "
     "1:642(29:643 29:643 29:643) 1:642(29:643 29:643 29:643)"),
]

# Our types of aromatic ring carbons.
AROMATIC_CARBON_TYPES = {7, 8, 9, 12, 13, 14, 15, 18, 19, 22}
BENZENE_CARBON = 90

# Fused ring systems whose atoms claim only their first, fullest description: the shorter
# ones, which do not see the second ring, stay with the single rings (pyridine, imidazole,
# pyrimidine) whose substituted members rely on them.
FUSED = {"quinoline", "purine", "isoquinoline", "quinoxaline", "quinazoline", "cinnoline",
         "phthalazine", "acridine"}

# The nitrogen of pyridinium and its N-substituted ions: no published type has this number.
PYRIDINIUM_N = 909

# The formal charges of the published types of ions: carried by the central atom of a group
# whose charge is spread over several atoms, so that no drawing of it matters.
FORMAL = {322: 1, 213: -1, 229: 1, 230: 1, 231: 1, 252: 1, 770: 1, 245: 1, 683: 1, 450: 1,
          381: -1, 386: -2, 391: -1, 362: -1, 359: -1, 641: 1, 371: -1, PYRIDINIUM_N: 1}

# The published type that the rows of every sp3 carbon share (their increments tell the
# groups apart).
ALKANE_CARBON_CLASS = 13
ALKANE_CARBON = 81

# The phosphorus of the neutral phosphate and phosphonate esters (no published type has
# these numbers).
NEUTRAL_PHOSPHATE_P = 907
NEUTRAL_PHOSPHONATE_P = 908

# The published type of each of our types where no environment row matches it ("ALL"): a
# phosphorus that no row knows (a phosphine oxide's) is the neutral phosphonate's.
DEFAULT = {
    1: 81, 4: 757, 5: 222, 7: 90, 8: 90, 9: 90, 10: 87, 12: 90, 13: 90, 14: 90, 15: 90,
    18: 90, 19: 90, 21: 81, 22: 90, 24: 757, 25: 81, 26: 81, 27: 81, 28: 81,
    29: 85, 30: 89, 31: 89, 32: 85, 33: 756, 34: 91, 36: 97, 37: 146, 38: 739, 39: 183,
    40: 233, 41: 64, 42: 91, 43: 91,
    44: 96, 46: 211, 47: 122, 48: 122, 49: 223, 50: 214, 51: 63, 52: 362,
    53: 730, 54: 730, 55: 180, 56: 230, 57: 243, 58: 483, 59: 500, 60: 461, 61: PYRIDINIUM_N,
    62: 786, 63: 800, 64: 805, 65: 838, 68: 142, 69: 144, 70: 701, 71: 702, 72: 694,
    66: NEUTRAL_PHOSPHONATE_P, 73: 641, 74: 371, 75: 437, 76: 434, 77: 435, 88: 866,
}
# Groups without published types, written with the published types of the nearest group
# whose increments they take (":-": whatever the rows give): the neutral phosphate and
# phosphonate esters those of the anions, through a phosphorus of their own (907, 908: no
# published type has these numbers) without the anion's formal charge. The benzo-fused
# azines take the types of their single azine ring by place (pyridine, pyrazine,
# pyrimidine, pyridazine), a fusion carbon the type of the CH it stands for, whose charge
# it carries for want of its hydrogen, and their benzene ring benzene's; acridine, whose
# rings read as quinoline's, takes quinoline's types on both sides. Pyridinium is
# pyridine's ring with imidazolium's N-H and the +1 on a nitrogen of its own (909). An acid
# O-H on sulfur or phosphorus is the carboxylic acid's, the C=N of imines, oximes and
# hydrazones pyridine's N and C2, a hydrazone's NH2 an amine's, and a neutral amidine's or
# guanidine's C=N pyridine's with the amide's NH2 or NMe2 on its carbon, a hydrazide's or
# semicarbazone's N-H an amide's and the NH2 or NH-alkyl of an aminoazine or aminoazole an
# amine's. A diaryl ether's oxygen and ring carbons are anisole's, an aryl ester's oxygen
# anisole's with the ester's carbonyl, an aryl phosphate's the phosphate ester's, a lactone
# the alkyl ester, a thiocyanate a nitrile, a thiourea urea, an isothiourea an amidine and a
# hydantoin the cyclic imide with urea's C=O. A carbamate's NH2 is the amide's, a
# sulfonanilide's and a sulfonylurea's N-H N-methylmethanesulfonamide's; a 2-substituted
# oxazole's C2 is the ring's own, N-methyl and N-phenyl pyrroles and pyrazoles keep their
# ring's types, and 1-methyltetrazole takes 1-methylimidazole's N1, C2 and N3 and pyrazole's
# N2 twice. Without them these polar groups carried no charge.
DERIVED = [
    ("trimethyl phosphate", "COP(=O)(OC)OC", "1:-(29:- 29:- 29:-) 47:383 66:907 50:382 "
     "47:383 1:-(29:- 29:- 29:-) 47:383 1:-(29:- 29:- 29:-)"),
    ("dimethyl methylphosphonate", "COP(C)(=O)OC", "1:-(29:- 29:- 29:-) 47:393 66:908 "
     "1:-(29:- 29:- 29:-) 50:392 47:393 1:-(29:- 29:- 29:-)"),
    ("isoquinoline", "c1ccc2cnccc2c1", "7:90(34:91) 7:90(34:91) 7:90(34:91) 7:463 7:462(34:465) "
     "60:461 7:462(34:465) 7:463(34:466) 7:464 7:90(34:91)"),
    ("quinoxaline", "c1ccc2nccnc2c1", "7:90(34:91) 7:90(34:91) 7:90(34:91) 8:469 60:468 "
     "8:469(34:470) 8:469(34:470) 60:468 8:469 7:90(34:91)"),
    ("quinazoline", "c1ccc2ncncc2c1", "7:90(34:91) 7:90(34:91) 7:90(34:91) 8:473 60:471 "
     "19:472(43:475) 60:471 8:473(34:476) 7:474 7:90(34:91)"),
    ("cinnoline", "c1ccc2nnccc2c1", "7:90(34:91) 7:90(34:91) 7:90(34:91) 8:479 60:478 60:478 "
     "8:479(34:481) 7:480(34:482) 7:480 7:90(34:91)"),
    ("phthalazine", "c1ccc2cnncc2c1", "7:90(34:91) 7:90(34:91) 7:90(34:91) 7:480 8:479(34:481) "
     "60:478 60:478 8:479(34:481) 7:480 7:90(34:91)"),
    ("acridine", "c1ccc2nc3ccccc3cc2c1", "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:462 60:461 7:462 "
     "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:463 7:464(34:467) 7:463 7:-(34:-)"),
    ("pyridinium", "c1cc[nH+]cc1", "7:464(34:467) 7:463(34:466) 7:462(42:465) 61:909(40:454) "
     "7:462(42:465) 7:463(34:466)"),
    ("methanesulfonic acid", "CS(=O)(=O)O", "1:-(29:- 29:- 29:-) 76:- 77:- 77:- 46:211(36:212)"),
    ("methylphosphonic acid", "CP(=O)(O)O", "1:-(29:- 29:- 29:-) 66:- 50:- 46:211(36:212) "
     "46:211(36:212)"),
    ("N-methylethanimine", "CC=NC", "1:-(29:- 29:- 29:-) 10:462(31:465) 57:461 "
     "1:-(29:- 29:- 29:-)"),
    ("N-methylpropan-2-imine", "CC(C)=NC", "1:-(29:- 29:- 29:-) 10:462 1:-(29:- 29:- 29:-) "
     "57:461 1:-(29:- 29:- 29:-)"),
    ("N-phenylethanimine", "CC=Nc1ccccc1", "1:-(29:- 29:- 29:-) 10:462(31:465) 57:461 7:- "
     "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("N-methyl-1-phenylmethanimine", "CN=Cc1ccccc1", "1:-(29:- 29:- 29:-) 57:461 "
     "10:462(31:465) 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("acetaldehyde hydrazone", "CC=NN", "1:-(29:- 29:- 29:-) 10:462(31:465) 57:461 "
     "55:730(38:739 38:739)"),
    ("acetaldehyde oxime", "CC=NO", "1:-(29:- 29:- 29:-) 10:462(31:465) 57:461 44:-(36:-)"),
    ("acetone oxime", "CC(C)=NO", "1:-(29:- 29:- 29:-) 10:462 1:-(29:- 29:- 29:-) 57:461 "
     "44:-(36:-)"),
    ("acetone O-acetyloxime", "CC(C)=NOC(C)=O", "1:-(29:- 29:- 29:-) 10:462 "
     "1:-(29:- 29:- 29:-) 57:461 47:408 5:406 1:-(29:- 29:- 29:-) 49:407@210"),
    ("acetohydrazide", "CC(=O)NN", "1:-(29:- 29:- 29:-) 5:177 49:178 55:180(38:183) "
     "53:730(38:739 38:739)"),
    ("acetone semicarbazone", "CC(C)=NNC(N)=O", "1:-(29:- 29:- 29:-) 10:462 1:-(29:- 29:- 29:-) "
     "57:461 55:180(38:183) 5:- 55:-(38:- 38:-) 49:-"),
    ("melamine", "Nc1nc(N)nc(N)n1", "57:730(38:739 38:739) 7:- 60:- 7:- 57:730(38:739 38:739) "
     "60:- 7:- 57:730(38:739 38:739) 60:-"),
    ("acetamidine", "CC(=N)N", "1:-(29:- 29:- 29:-) 9:462 57:461(38:-) 57:179(38:182 38:182)"),
    ("benzamidine", "NC(=N)c1ccccc1", "57:179(38:182 38:182) 9:462 57:461(38:-) 7:- "
     "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("N,N,N'-trimethylformamidine", "CN=CN(C)C", "1:-(29:- 29:- 29:-) 57:461 9:462(31:465) "
     "57:847 1:848(29:852 29:852 29:852) 1:848(29:852 29:852 29:852)"),
    ("guanidine", "NC(=N)N", "57:179(38:182 38:182) 8:462 57:461(38:-) 57:179(38:182 38:182)"),
    ("1,1,3,3-tetramethylguanidine", "CN(C)C(=N)N(C)C", "1:848(29:852 29:852 29:852) 57:847 "
     "1:848(29:852 29:852 29:852) 8:462 57:461(38:-) 57:847 1:848(29:852 29:852 29:852) "
     "1:848(29:852 29:852 29:852)"),
    ("diphenyl ether", "O(c1ccccc1)c1ccccc1", "47:121 7:141 7:-(34:-) 7:-(34:-) 7:-(34:-) "
     "7:-(34:-) 7:-(34:-) 7:141 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("triphenyl phosphate", "O=P(Oc1ccccc1)(Oc1ccccc1)Oc1ccccc1", "50:382 66:907 "
     "47:383 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) "
     "47:383 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) "
     "47:383 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("phenyl benzoate", "O=C(Oc1ccccc1)c1ccccc1", "49:- 5:- 47:121 7:141 7:-(34:-) "
     "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) "
     "7:-(34:-)"),
    ("1-methylpyrrole", "Cn1cccc1", "1:-(29:- 29:- 29:-) 58:483 13:484(42:487) 7:485(34:488) "
     "7:485(34:488) 13:484(42:487)"),
    ("1-phenylpyrrole", "c1ccc(cc1)-n1cccc1", "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:- 7:-(34:-) "
     "7:-(34:-) 58:483 13:484(42:487) 7:485(34:488) 7:485(34:488) 13:484(42:487)"),
    ("1-methylpyrazole", "Cn1nccc1", "1:-(29:- 29:- 29:-) 58:489 59:490 13:491(34:495) "
     "7:492(34:496) 13:493^(42:497)"),
    ("1-phenylpyrazole", "c1ccc(cc1)-n1cccn1", "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:- 7:-(34:-) "
     "7:-(34:-) 58:489 13:493^(42:497) 7:492(34:496) 13:491(34:495) 59:490"),
    ("gamma-butyrolactone", "O=C1CCCO1", "49:407@210 5:406 1:-(29:- 29:-) 1:-(29:- 29:-) "
     "1:409(29:- 29:-) 47:408"),
    ("delta-valerolactone", "O=C1CCCCO1", "49:407@210 5:406 1:-(29:- 29:-) 1:-(29:- 29:-) "
     "1:-(29:- 29:-) 1:409(29:- 29:-) 47:408"),
    ("thiourea", "NC(N)=S", "55:191(38:192 38:192) 10:189 55:191(38:192 38:192) 69:190"),
    ("azobenzene", "c1ccc(cc1)N=Nc1ccccc1", "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:- 7:-(34:-) "
     "7:-(34:-) 57:910 57:910 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("S-methylisothiourea", "CSC(N)=N", "1:-(29:- 29:- 29:-) 69:- 9:462 57:179(38:182 38:182) "
     "57:461(38:-)"),
    ("hydantoin", "O=C1NC(=O)CN1", "49:- 5:189 55:193(38:196) 5:194 49:195@178 "
     "1:199(29:- 29:-) 55:193(38:196)"),
    ("N-phenylmethanesulfonamide", "CS(=O)(=O)Nc1ccccc1", "1:-(29:- 29:- 29:-) 76:415 77:416 "
     "77:416 55:421(38:422) 7:- 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
    ("2-methyloxazole", "Cc1ncco1", "1:-(29:- 29:- 29:-) 14:513 59:514 7:-(34:-) 14:-(34:-) "
     "47:512"),
    ("2-aminooxazole", "Nc1ncco1", "57:-(38:- 38:-) 14:513 59:514 7:-(34:-) 14:-(34:-) 47:512"),
    ("2-phenyloxazole", "c1ccc(cc1)-c1ncco1", "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:- 7:-(34:-) "
     "7:-(34:-) 14:513 59:514 7:-(34:-) 14:-(34:-) 47:512"),
    ("methyl carbamate", "COC(N)=O", "1:-(29:- 29:- 29:-) 47:- 5:- 55:179(38:182 38:182) 49:-"),
    ("1-methyl-3-(methylsulfonyl)urea", "CS(=O)(=O)NC(=O)NC", "1:-(29:- 29:- 29:-) 76:415 "
     "77:416 77:416 57:421(38:422) 5:- 49:- 55:-(38:-) 1:-(29:- 29:- 29:-)"),
    ("2-(methylamino)pyrimidine", "CNc1ncccn1", "1:-(29:- 29:- 29:-) 57:730(38:-) 19:- 60:- "
     "8:-(34:-) 7:-(34:-) 8:-(34:-) 60:-"),
    ("methyl thiocyanate", "CSC#N", "1:-(29:- 29:- 29:-) 69:- 24:695 72:694"),
    ("1-methyltetrazole", "Cn1cnnn1", "1:-(29:- 29:- 29:-) 58:598 18:599(43:604) 59:600 59:490 "
     "59:490"),
    ("N,N'-diphenylguanidine", "N(c1ccccc1)C(=N)Nc1ccccc1", "54:-(38:-) 7:- 7:-(34:-) "
     "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-) 8:462 57:461(38:-) 54:-(38:-) 7:- 7:-(34:-) "
     "7:-(34:-) 7:-(34:-) 7:-(34:-) 7:-(34:-)"),
]
# The nitrogens of an azo group: pyridine's nitrogen towards their ring carbon (no published
# type has this number).
AZO_N = 910

# Published types without a template that take the increments of others: the carbanion
# those of the alkane carbon (the published one needs a lone-pair site, which we do not
# place), the neutral esters' phosphorus those of the anions'.
ANALOGUE = {371: (ALKANE_CARBON,), NEUTRAL_PHOSPHATE_P: (381,), NEUTRAL_PHOSPHONATE_P: (391,),
            PYRIDINIUM_N: (461, 453), AZO_N: (461,), 243: (730,)}

# Single pairs taken from another pair: a ring carbon beside an azine nitrogen that no row
# recognises (a substituted or fused one, which falls back on the benzene carbon) takes the
# increment of the azine's own alpha carbon with that nitrogen, which otherwise carried no
# charge (2,6-dibromopyridine's, 2-aminopyrimidines', acridines').
# Likewise a halogen (which the rows always give its alkyl halide's type) on a benzene-type
# or azine carbon that is not the halobenzene's ipso type takes the halobenzene's C-X
# increment: it carried nothing (2-chloropyridines', the nitrobromoquinolines').
HALOBENZENE_IPSO = {786: 659, 800: 205, 805: 670, 838: 672}
# (role, other): like, the role taking the like type's increment with the other.
PAIR_ANALOGUE = {(90, 461): 462, (90, 468): 469, (90, 471): 473, (90, 478): 479, (90, 582): 583}
PAIR_ANALOGUE.update({(carbon, halogen): ipso
                      for halogen, ipso in HALOBENZENE_IPSO.items()
                      for carbon in (90, 462, 469, 472, 473, 479, 583)})
# The ring carbon of an aryl ether or ester on a substituted ring reads only as phenol's:
# with an ether oxygen it takes anisole's ring carbon's increment, with a phosphate ester
# oxygen the ester's methyl's. An aryl ester's oxygen takes the alkyl ester oxygen's
# increment with the carbonyl carbon (an aryl benzoate's the acid O-H's), and a C=N carbon
# that no row recognises (a ring ketone's oxime, an aryl ketone's hydrazone) pyridine's
# alpha carbon's with the nitrogen: those oxygens and nitrogens carried no charge.
PAIR_ANALOGUE.update({(108, 121): 141, (108, 383): ALKANE_CARBON, (121, 406): 408,
                      (121, 411): 211, (87, 461): 462})
# A thiazole's C2 with a substituent reads as a benzene carbon: it takes C2's increment
# with the ring's nitrogen. (Not with the sulfur: thiophene's carbons read the same.)
PAIR_ANALOGUE.update({(90, 576): 575})
# A ring carbon on an imidazole's nitrogen that no row knows (a fused one, a substituted
# C4 or C5, a substituted C2) is C4 to N3 and C5 to N1, which gives fused and 4-substituted
# rings the published nitrogens: 2-methylimidazole's and metronidazole's N3 carried nothing.
PAIR_ANALOGUE.update({(90, 498): 502, (90, 500): 501, (90, 598): 602, (90, 600): 601})
# A ring carbon on an oxazole's nitrogen or oxygen that no row knows (a fused or
# substituted C4 or C5) is C4 or C5.
PAIR_ANALOGUE.update({(90, 514): 515, (90, 512): 516})
# An acylated oxime's oxygen takes the ester oxygen's increments: with the C=N nitrogen
# that of the ester's alkyl carbon, with a carbonyl carbon that reads as a ketone's that
# of the ester's. An N-H hydrogen on a nitrogen that reads as a guanidinium's (an
# isothiourea's) takes the amidine N-H's, and a nitrile nitrogen whose carbon reads as an
# alkyne's (a cyanamide's) the nitrile carbon's: those atoms carried no charge.
PAIR_ANALOGUE.update({(461, 408): ALKANE_CARBON, (222, 408): 406, (182, 246): (182, 179),
                      (694, 757): (694, 695)})
# Rarer polar groups, each by its nearest published pair: a sulfoxide oxygen that reads as
# a sulfone's (aryl sulfoxides, sulfinamides, sulfites) takes the sulfoxide S=O, an aryl
# carbon on a sulfoxide sulfur the methyl's; an ether-type oxygen on a sulfoxide or sulfone
# sulfur or on an amide nitrogen (sulfites, N-sulfonyloxy imides) and a hydroxyl on an
# amide nitrogen (N-hydroxy imides) take the alkyl C-O, an imide carbon on such a nitrogen
# the amide C-N; a sulfinamide's nitrogen takes the amine's with the sulfur as with a
# methyl and its hydrogen the sulfonamide N-H; a thiophosphate's ester oxygen and sulfur take the
# phosphonate ester O and P=O, a diphosphate's bridging oxygen the phosphate ester O, an
# anhydride's bridging oxygen the ester's with its carbonyl carbons; the middle carbon of
# an isocyanate or isothiocyanate (read as an alkyne's) takes pyridine's C2 with the N, the
# amide C=O or urea C=S with the O or S.
PAIR_ANALOGUE.update({(435, 437): (438, 437), (437, 676): (437, ALKANE_CARBON),
                      (437, 122): ALKANE_CARBON, (434, 122): ALKANE_CARBON,
                      (180, 122): ALKANE_CARBON, (180, 96): ALKANE_CARBON, (194, 180): 177,
                      (730, 437): (730, ALKANE_CARBON), (420, 730): (420, 419),
                      (908, 122): (908, 393), (908, 144): (908, 392), (907, 122): (907, 383),
                      (406, 122): (406, 408), (222, 122): (406, 408),
                      (757, 461): 462, (757, 178): 177, (757, 190): 189})
# An azo group's ring carbon reads as aniline's: towards the azo nitrogen it is pyridine's
# alpha carbon.
PAIR_ANALOGUE.update({(746, AZO_N): 462})
# An amide nitrogen with two ring carbons (or one and no hydrogen), and a sulfonanilide's,
# takes N-phenylacetamide's increment with each.
PAIR_ANALOGUE.update({(180, 746): 207, (421, 746): 207})
# The N-H hydrogen of a secondary amide whose carbonyl no row pairs with it (an N-alkyl
# benzamide, an N,N'-dialkylurea) reads as a primary amide's, and that of an N-alkyl
# arylamine as an anilide's, that of a piperidine or pyrrolidine as a cyclic imide's: each
# takes the increment of the hydrogen of its own nitrogen (N-methylacetamide's, the
# amine's), which it otherwise lacked.
PAIR_ANALOGUE.update({(182, 180): 183, (183, 730): 270, (196, 730): 270})
# The ring nitrogen of an N-alkyl pyrrole or pyrazole takes 1-methylimidazole's increment
# with its alkyl carbon; a pyrazole's C5 beside a substituted nitrogen that reads as C3
# gives the nitrogen C5's increment. A ring carbon on a pyrazole's nitrogen that no row
# knows (a substituted C3 or C5, a fused one, an N-aryl) is C3 to N2 and C5 to N1: N1 of
# celecoxib took its only increment from N2 (+0.343), N2 lacked C3's. An N-aryl pyrrole's
# ring carbon on the nitrogen is its N-methyl's.
PAIR_ANALOGUE.update({(483, ALKANE_CARBON): 598, (489, ALKANE_CARBON): 598, (491, 489): 493,
                      (90, 489): 493, (90, 490): 491, (90, 483): ALKANE_CARBON})
# A pair (like, like's partner) in place of a single type: the role takes from the other
# what like takes from its partner.
# A thiophene's or a diaryl sulfide's sulfur reads as thiazole's: its ring carbons are
# thiazole's C5 to it, and an aryl carbon on a thioanisole sulfur is its ipso carbon. A
# carbon that no row knows on a thioether sulfur is the alkyl's, on a C=S sulfur urea's
# carbon. Each sulfur carried nothing.
PAIR_ANALOGUE.update({(90, 574): 578, (90, 164): 170, (87, 164): 170,
                      (87, 144): ALKANE_CARBON, (87, 190): 189})
# A ring C=O carbon that no row knows (an oxindole's, a quinazolinone's, a lactam's on a
# substituted or fused ring) falls back on the ketone's type: with an amide oxygen or
# nitrogen it takes the amide carbon's increments, with urea's oxygen urea's, with an acid
# oxygen the acid's. A benzamide's carbon on a secondary or tertiary amide nitrogen is the
# amide's carbon to it, on an anilide's N-phenylacetamide's.
PAIR_ANALOGUE.update({(222, 178): 177, (222, 180): 177, (222, 190): 189, (222, 210): 209,
                      (176, 180): 177, (176, 847): 845, (176, 207): 177})
# An amide nitrogen in a ring that no row knows (a substituted uracil's N3, a lactam on a
# fused ring) is uracil's N3 to its C2, C4 and hydrogen, and to a ring carbon that falls
# back on the benzene's or alkene's type N-phenylacetamide's nitrogen to its ring carbon:
# 1-methyluracil's N3 and its hydrogen carried nothing.
PAIR_ANALOGUE.update({(180, 263): 264, (180, 265): 264, (180, 270): 264,
                      (90, 180): 746, (87, 180): 746})
# An aromatic ring oxygen that no row knows is furan's to a ring carbon that falls back
# on the benzene's type (benzofurans, substituted furans); an ether oxygen on such a
# carbon or on an alkene carbon (oxadiazoles, chromones, coumarins) takes the alkyl
# carbon's increment with it.
PAIR_ANALOGUE.update({(90, 507): 508, (90, 122): ALKANE_CARBON, (87, 122): ALKANE_CARBON})
# A triazole's or tetrazole's pyridine-like nitrogen on a pyrrole-like one is pyrazole's
# N2 to its N1; an azo nitrogen on a ring carbon that no row knows is pyridine's
# nitrogen to its alpha carbon.
PAIR_ANALOGUE.update({(500, 483): (490, 489), (90, AZO_N): 462})
# The N-H hydrogen of a triazole or tetrazole is pyrrole's, that of an amidine's or an
# aldimine's =N-H pyridinium's; a furazan's oxygen is isoxazole's to its nitrogens, a
# nitroso group's nitrogen the nitro group's to its oxygen, an aminoazine NH2 hydrogen
# that reads as an amide's the amine's.
PAIR_ANALOGUE.update({(483, 270): (483, 486), (461, 270): (PYRIDINIUM_N, 330),
                      (500, 122): (521, 520), (461, 223): (701, 702), (730, 182): (730, 270)})
# A nitrogen of our sp2 type that no row knows (an N-aryl piperazine's, a hydrazone's
# N-H, a bridgehead of a fused azole) takes the guanidinium nitrogen's type by default,
# which has increments with its own group alone: it takes the amine nitrogen's (ANALOGUE),
# aniline's ring carbon to a ring or alkene carbon, N-methylmethanesulfonamide's nitrogen
# to a sulfonyl group and its hydrogen, pyridine's to its alpha carbon.
# A benzylic or alkyl ether oxygen on a benzyl alcohol's carbon takes the alkyl carbon's
# increment with it; an acyl carbon that falls back on the acid's type on an ether oxygen
# (an O-acyl oxime) the ester's. The N-H hydrogen of an amide, an imide or an ammonium ion
# on a nitrogen of our sp2 type that no row knows is the amine's.
# A phenyl ester's oxygen on a substituted ring's carbon (phenol's type) is phenyl
# acetate's ipso carbon to it, and on an aryl ester's carbon that falls back on the
# acid's or the ketone's type the ester carbon's.
# A phosphine oxide's P=O is the phosphonate's: its oxygen, which falls back on the
# carboxylate's type, takes the phosphonate oxygen's increment, and a ring carbon on it
# the P-methyl carbon's. A diaryl sulfide's sulfur takes the dialkyl sulfide's increments.
PAIR_ANALOGUE.update({(NEUTRAL_PHOSPHONATE_P, 214): (NEUTRAL_PHOSPHONATE_P, 392),
                      (90, NEUTRAL_PHOSPHONATE_P): ALKANE_CARBON, (90, 144): ALKANE_CARBON,
                      (574, 676): (164, 170), (222, 121): (406, 408)})
PAIR_ANALOGUE.update({(108, 414): 141, (411, 414): (406, 414), (222, 414): (406, 414)})
PAIR_ANALOGUE.update({(160, 122): ALKANE_CARBON, (160, 121): ALKANE_CARBON,
                      (209, 122): (406, 408), (183, 243): 270, (196, 243): 270,
                      (243, 233): (230, 233)})
# 1-Methyltetrazole (DERIVED): N1 to N2 is pyrazole's N1 to N2, N3 to N4 pyrazole's N2 to
# C3.
PAIR_ANALOGUE.update({(598, 490): (489, 490), (490, 600): (490, 491)})
# A 1H-tetrazole's N2 to its N1 is pyrazole's N2 to N1, a benzothiadiazole's sulfur to its
# nitrogens isoxazole's oxygen, and an ester oxygen on an alkene carbon (a pyranone) takes
# the alkyl carbon's increment with it.
PAIR_ANALOGUE.update({(490, 483): (490, 489), (500, 144): (521, 520),
                      (87, 408): ALKANE_CARBON})
# A halogen on an alkene carbon (a vinyl halide, a chloroquinone) takes the halobenzene's
# C-X increment, one on phosphorus the alkyl halide's; a triazene's N=N-N and an
# azodicarboxylate's C(=O)-N=N take pyridine's N to C2: each carried nothing.
PAIR_ANALOGUE.update({(carbon, halogen): ipso for halogen, ipso in HALOBENZENE_IPSO.items()
                      for carbon in (87, 88)})
PAIR_ANALOGUE.update({(NEUTRAL_PHOSPHONATE_P, halogen): ALKANE_CARBON
                      for halogen in HALOBENZENE_IPSO})
PAIR_ANALOGUE.update({(AZO_N, 243): (461, 462), (222, 243): (462, 461)})
PAIR_ANALOGUE.update({(90, 243): 746, (87, 243): 746, (415, 243): (415, 421),
                      (243, 268): (421, 268), (243, 462): (461, 462)})


def fail(message):
    raise SystemExit("opls_groups: " + message)


class TemplateAtom:
    def __init__(self, template, index, ours, published, derived):
        self.template, self.index, self.ours = template, index, ours
        # An atom of a derived template has no charge of its own to reproduce, and one
        # written "-" has no published type in the rows either.
        self.enforced = not published.endswith("?") and not derived
        # An atom of a methyl copy of a template, whose rows only add to the templates'.
        self.copy, self.twin = False, False
        # "^": the atom claims only its fullest description, whose shorter ones belong to
        # another atom of its type.
        # "~": a ring carbon that carries a group (an aminopurine's C6) whose published type
        # is its ring position's whatever the group is: it claims that position too.
        self.stands_for_position = "~" in published
        published = published.replace("~", "")
        self.fullest = published.endswith("^")
        published = published.rstrip("^")
        self.claims = published != "-" and (self.enforced or derived)
        self.core, self.position, self.loose_position = None, None, None
        self.position_texts, self.ring_position, self.blind = (), False, set()
        self.plain = None
        if published == "-":
            self.published = []
            return
        published, _, shared = published.rstrip("?").partition("@")
        self.shared = int(shared) if shared else None
        self.specific = published.endswith("!")
        self.published = [int(p) for p in published.rstrip("!").split("/")]

    def tier_two(self):
        return (self.core, self.position, self.loose_position)

    def describe(self, env):
        self.descriptions = env.descriptions(self.index)
        # The substituent description of a chain atom on a ring (and of its hydrogens) is
        # claimed only by an atom that claims its fullest description alone: the others
        # keep the rows they had, which their shorter descriptions give.
        extended = env.extended(self.index)
        self.claimable = [d for d in self.descriptions if self.fullest or d not in extended]
        # A ring atom's core description (its ring without the substituents of the other
        # ring carbons) and position description (without its own either) are claimed
        # apart: the core one by every atom, the position one by the atoms that stand for
        # a ring position.
        self.blind = env.blind(self.index)
        tiers = env.tiered(self.index)
        self.core, self.position, self.loose_position = tiers[:3]
        self.position_texts = tiers[3:]
        self.plain = env.plain_text(self.index)
        self.ring_position = env.ring_position(self.index) or (
            self.stands_for_position and self.position_texts[0] is not None)


def read_template(name, smiles, atoms, derived=False):
    """The molecule with its hydrogens, and our and the published types of every atom."""
    mol = read_smiles(smiles)
    entries = re.findall(r"([\d|]+):([\d/!@?^~-]+)(?:\(([^)]*)\))?", atoms)
    if len(entries) != len(mol):
        fail("%s: %d heavy atoms written for %d" % (name, len(entries), len(mol)))
    typed = [TemplateAtom(name, i, int(ours.split("|")[0]), published, derived)
             for i, (ours, published, _) in enumerate(entries)]
    # "a|b": the atom typer gives the atom our type a or b by the Kekule structure drawn
    # (an aminopurine's NH2); a twin of type b claims the rows too and adds no charge.
    twins = []
    for i, (ours, published, _) in enumerate(entries):
        for other in ours.split("|")[1:]:
            twin = TemplateAtom(name, i, int(other), published, derived)
            twin.enforced, twin.twin = False, True
            twins.append(twin)
    for heavy, (_, _, hydrogens) in enumerate(entries):
        for h in hydrogens.split():
            ours, published = h.split(":")
            i = mol.add_atom("H")
            mol.add_bond(heavy, i, 1)
            typed.append(TemplateAtom(name, i, int(ours), published, derived))
    return mol, typed + twins


class ChargeRows:
    """The published charges, the templates and the rows made from them."""

    def __init__(self, published):
        self.p = published
        self.alike_hydrogen = {}
        for t in sorted(published.atoms):
            united = published.atoms[t][1].endswith("(UA)")
            if published.atoms[t][2] == 1 and t in published.charge and not united:
                key = (published.tclass(t), Fraction(published.charge[t]))
                self.alike_hydrogen.setdefault(key, t)
        self.atoms = []    # every template atom with its descriptions and role
        self.bonds = []    # (atom, atom) of every template bond, as indices into self.atoms
        self.substituents = []  # (aromatic ring carbon, heavy atom outside its rings)
        for name, smiles, text in TEMPLATES:
            self.add_template(name, smiles, text)
        for name, smiles, text in DERIVED:
            self.add_derived(name, smiles, text)
        for name, smiles, text in TEMPLATES:
            self.add_methyl_copies(name, smiles, text)

    def charge(self, types):
        return sum(Fraction(self.p.charge[t]) for t in types) / len(types)

    def role(self, atom):
        """The published type the rows give the atom."""
        if atom.shared:
            return atom.shared
        return self.role_of(atom.published[0], len(atom.published), atom.specific)

    def role_of(self, first, count=1, specific=False):
        """The published type the rows give an atom of published type first (count
        types averaged, kept apart when specific)."""
        if specific or first not in self.p.atoms:
            return first
        tclass = self.p.tclass(first)
        if tclass == ALKANE_CARBON_CLASS:
            return ALKANE_CARBON
        if self.p.atoms[first][2] == 1 and count == 1:
            # A hydrogen's charge is all its one increment says: hydrogens of one class
            # and charge share the first such type.
            return self.alike_hydrogen[(tclass, Fraction(self.p.charge[first]))]
        return first

    def add_template(self, name, smiles, text):
        mol, typed = read_template(name, smiles, text)
        env = Environment(mol)
        base = len(self.atoms)
        total = Fraction(0)
        for a in typed:
            a.describe(env)
            # An atom without descriptions (a halogen) can only be its type's default.
            a.role = self.role(a) if a.descriptions else self.role_of(DEFAULT[a.ours])
            a.charge = self.charge(a.published)
            if not a.twin:
                total += a.charge
            self.atoms.append(a)
        if total != sum(mol.charge):
            fail("%s: the published charges add up to %s, not %d"
                 % (name, total, sum(mol.charge)))
        for i in range(len(mol)):
            for j, _ in mol.bonds[i]:
                if i < j:
                    self.bonds.append((base + i, base + j))
        self.note_substituents(mol, typed, base)

    def note_substituents(self, mol, typed, base):
        """Each heavy substituent with a published type on an aromatic ring carbon."""
        rings = small_rings(mol)
        for i in range(len(mol)):
            for j, _ in mol.bonds[i]:
                if (typed[i].ours in AROMATIC_CARBON_TYPES and mol.number[j] != 1
                        and typed[i].published and typed[j].published
                        and not any(i in r and j in r for r in rings)):
                    self.substituents.append((base + i, base + j))

    def add_derived(self, name, smiles, text):
        """A group without published types whose atoms are named as published types of
        another group, so that they take its increments."""
        mol, typed = read_template(name, smiles, text, derived=True)
        env = Environment(mol)
        base = len(self.atoms)
        for a in typed:
            a.describe(env)
            a.role = self.role(a) if a.published else None
            self.atoms.append(a)
        self.note_substituents(mol, typed, base)

    def add_methyl_copies(self, name, smiles, text):
        """The template with a methyl in place of the hydrogen of each aromatic or ring C=C
        carbon in turn, its atoms keeping their published types: a substituent must not cost its
        ring the rows that give its atoms their charges. A copy's rows only add to the
        templates'."""
        entries = re.findall(r"([\d|]+:[\d/!@?^~-]+)(?:\(([^)]*)\))?", text)
        parent = read_smiles(smiles)
        in_ring = {i for ring in small_rings(parent) for i in ring}
        for k, (_, hydrogens) in enumerate(entries):
            # Aromatic carbons, and the ring C=C carbons of a ring drawn Kekule (uracil's).
            ring_sp2 = parent.aromatic[k] or (
                k in in_ring and any(order == 2 for _, order in parent.bonds[k]))
            if parent.symbol[k] != "C" or not ring_sp2 or not hydrogens:
                continue
            fewer = [(atom, h.split()[1:] if i == k else h.split())
                     for i, (atom, h) in enumerate(entries)]
            copy_text = " ".join(atom + ("(%s)" % " ".join(h) if h else "") for atom, h in fewer)
            mol, typed = read_template(name, smiles, copy_text, derived=True)
            carbon = mol.add_atom("C")
            mol.add_bond(k, carbon, 1)
            typed.append(TemplateAtom(name, carbon, 1, "-", True))
            for _ in range(3):
                h = mol.add_atom("H")
                mol.add_bond(carbon, h, 1)
                typed.append(TemplateAtom(name, h, 29, "-", True))
            env = Environment(mol)
            for a in typed:
                a.describe(env)
                a.role = self.role(a) if a.published else None
                a.copy = True
            self.atoms += typed
            # The atom typer gives a ring carbon that carries a substituent a type of its
            # own choosing among the aromatic carbon types: the row is written for each.
            for ours in AROMATIC_CARBON_TYPES - {typed[k].ours}:
                twin = TemplateAtom(name, k, ours, "-", True)
                twin.claims, twin.copy, twin.fullest = typed[k].claims, True, typed[k].fullest
                twin.plain = typed[k].plain
                twin.descriptions, twin.role = typed[k].descriptions, typed[k].role
                twin.claimable = typed[k].claimable
                for field in ("core", "position", "loose_position", "position_texts", "blind"):
                    setattr(twin, field, getattr(typed[k], field))
                twin.ring_position = typed[k].ring_position
                self.atoms.append(twin)

    def type_rows(self):
        """{(our type, description): published type}, each template atom finding its own."""
        claims = {}
        described = [a for a in self.atoms if a.descriptions and not a.copy]
        copies = [a for a in self.atoms if a.descriptions and a.copy]
        for a in (a for a in described if a.claims):
            own = a.claimable[:1] if a.template in FUSED or a.fullest else a.claimable
            for d in own:
                # A charged ring atom's charge shows only in the hydrogens of its ring
                # (an aromatic atom carries no charge mark).
                if d not in a.tier_two() and not (a.role in FORMAL and d in a.blind):
                    claims.setdefault((a.ours, d), set()).add(a.role)
        rows = {key: next(iter(roles)) for key, roles in claims.items() if len(roles) == 1}
        for a in described:
            if a.claims and self.found(a, rows, a.tier_two()) is None:
                rows[(a.ours, a.claimable[0])] = a.role
        for a in described:
            if a.claims and self.found(a, rows) != a.role:
                fail("%s atom %d (type %d, %s) cannot be told from another atom of its type"
                     % (a.template, a.index + 1, a.ours, a.descriptions))
        # The methyl copies' descriptions that no template claims, where the copies agree,
        # unless a template atom would then find another row first.
        extra, yielded, contested = {}, {}, {}
        for a in (a for a in copies if a.claims):
            # A charged type claims only its fullest description: the shorter ones do not
            # show the charge (imidazolium's C2 reads as a neutral imidazole's).
            fullest = a.template in FUSED or a.fullest or a.role in FORMAL
            for d in a.claimable[:1] if fullest else a.claimable:
                if (a.ours, d) not in claims and d not in a.tier_two():
                    extra.setdefault((a.ours, d), set()).add(a.role)
            # A copy's atom that claims only its fullest description still denies its
            # shorter ones to another group's copies: a substituted cytosine's C6 read as
            # a substituted uracil's.
            if a.fullest and a.plain in a.claimable[1:]:
                contested.setdefault((a.ours, a.plain), set()).add(a.role)
        # The core and position descriptions: a ring's atoms find their published types
        # when their fuller descriptions see a substituent on another ring carbon, and a
        # substituted ring carbon (which the atom typer may give another aromatic carbon
        # type) that of the ring position it takes.
        for a in (a for a in self.atoms if a.claims):
            keys = [(a.ours, a.core)] if a.core else []
            if a.ring_position:
                ours = AROMATIC_CARBON_TYPES if a.ours in AROMATIC_CARBON_TYPES else {a.ours}
                position, loose = a.position_texts
                keys += [(t, position) for t in sorted(ours) if t != a.ours or a.position]
                # The loose position (a fused or N-substituted ring read as the lone ring
                # of its elements) is the lone ring's: only an atom of such a ring, whose
                # position differs from the loose one by the hydrogens on its ring atoms
                # alone, claims it.
                if (position.replace("(H)", "") == loose
                        and not (a.role in FORMAL and loose in a.blind)):
                    keys += [(t, loose) for t in sorted(ours) if t != a.ours or a.loose_position]
            # An atom that claims only its fullest description yields its core and position
            # descriptions to the other atoms that claim them: a nucleobase's ring
            # positions, which read as those of its parent ring (adenine's as purine's),
            # stay the parent's.
            for key in keys:
                if key not in claims:
                    (yielded if a.fullest else extra).setdefault(key, set()).add(a.role)
        for key in sorted(set(extra) | set(yielded)):
            roles = extra.get(key) or yielded[key]
            if len(roles | contested.get(key, roles)) != 1:
                continue
            rows[key] = next(iter(roles))
            if any(a.claims and self.found(a, rows) != a.role for a in described
                   if a.ours == key[0]):
                del rows[key]
        return rows

    @staticmethod
    def found(atom, rows, skip=()):
        for d in atom.descriptions:
            if d not in skip and (atom.ours, d) in rows:
                return rows[(atom.ours, d)]
        return None

    def increments(self):
        """{(smaller, larger published type): increment the smaller gives the larger}."""
        pairs = sorted({tuple(sorted((self.atoms[i].role, self.atoms[j].role)))
                        for i, j in self.bonds if self.atoms[i].role != self.atoms[j].role})
        column = {pair: k for k, pair in enumerate(pairs)}
        neighbours = [[] for _ in self.atoms]
        for i, j in self.bonds:
            neighbours[i].append(j)
            neighbours[j].append(i)
        equations = []
        for i, a in enumerate(self.atoms):
            if not a.enforced:
                continue
            row = {}
            for j in neighbours[i]:
                b = self.atoms[j].role
                if b == a.role:
                    continue
                k = column[tuple(sorted((a.role, b)))]
                row[k] = row.get(k, 0) + (-1 if a.role < b else 1)
            equations.append((row, a.charge - FORMAL.get(a.role, 0), a))
        solution = solve(equations, len(pairs))
        return self.with_substituents(
            with_analogues({pair: solution[k] for pair, k in column.items()}))

    def with_substituents(self, found):
        """A substituent on any ring position takes the increment it has with the ring
        carbon of the first template that carries it (toluene's methyl, phenol's
        oxygen, ...): a substituted ring carbon takes the published type of its ring
        position, which had no increment with it. A heavy group that no template
        carries on a ring takes the increment it has with benzene's carbon (an
        alkyl amide's N-H, an azo N)."""
        out = dict(found)
        ipso = {}
        for i, j in self.substituents:
            ipso.setdefault(self.atoms[j].role, self.atoms[i].role)
        for pair in sorted(found):
            if BENZENE_CARBON in pair:
                other = pair[0] if pair[1] == BENZENE_CARBON else pair[1]
                if other not in self.p.atoms or self.p.atoms[other][2] != 1:
                    ipso.setdefault(other, BENZENE_CARBON)
        positions = sorted({a.role for a in self.atoms if a.claims and a.ring_position
                            and a.ours in AROMATIC_CARBON_TYPES and a.role})
        for substituent, carbon in sorted(ipso.items()):
            like = tuple(sorted((carbon, substituent)))
            if like not in found:
                continue
            received = found[like] if substituent < carbon else -found[like]
            for role in positions:
                if role != substituent:
                    out.setdefault(tuple(sorted((role, substituent))),
                                   received if substituent < role else -received)
        return out


def with_analogues(found):
    """The pairs of the published types without templates, and the single pairs of
    PAIR_ANALOGUE, copied from their analogues."""
    out = dict(found)

    def copy(role, other, like, like_other, value):
        # What the analogue receives from its partner; the role receives the same.
        received = value if like_other < like else -value
        out.setdefault(tuple(sorted((role, other))), received if other < role else -received)

    for role, likes in ANALOGUE.items():
        for like, ((a, b), value) in ((l, item) for l in likes for item in found.items()):
            if like in (a, b) and role not in (a, b):
                other = b if a == like else a
                copy(role, other, like, other, value)
    for (role, other), like in PAIR_ANALOGUE.items():
        like, like_other = like if isinstance(like, tuple) else (like, other)
        copy(role, other, like, like_other, out[tuple(sorted((like, like_other)))])
    return out


def solve(equations, unknowns):
    """Exact elimination; unknowns no equation fixes are 0. Fails on a contradiction."""
    rows = [(dict(row), rhs, atom) for row, rhs, atom in equations]
    pivots = []
    for col in range(unknowns):
        at = next((r for r in range(len(pivots), len(rows)) if rows[r][0].get(col)), None)
        if at is None:
            continue
        top = len(pivots)
        rows[top], rows[at] = rows[at], rows[top]
        prow, prhs, patom = rows[top]
        scale = Fraction(1) / prow[col]
        prow = {k: v * scale for k, v in prow.items()}
        prhs *= scale
        rows[top] = (prow, prhs, patom)
        for r in range(len(rows)):
            if r != top and rows[r][0].get(col):
                factor = rows[r][0][col]
                row = dict(rows[r][0])
                for k, v in prow.items():
                    row[k] = row.get(k, 0) - factor * v
                    if row[k] == 0:
                        del row[k]
                rows[r] = (row, rows[r][1] - factor * prhs, rows[r][2])
        pivots.append(col)
    for row, rhs, atom in rows[len(pivots):]:
        if not row and rhs != 0:
            fail("the published charges of %s atom %d (%s) cannot come from increments shared "
                 "with the other templates" % (atom.template, atom.index + 1, atom.published))
    solution = [Fraction(0)] * unknowns
    for r, col in enumerate(pivots):
        row, rhs, _ = rows[r]
        solution[col] = rhs - sum(v * solution[k] for k, v in row.items() if k != col)
    return solution


def decimal(value):
    text = "%.6f" % float(value)
    text = text.rstrip("0").rstrip(".")
    return "0.0" if text in ("-0", "0") else text


def charge_lines(published, our_types, metals):
    """The charge section of oplsaa.prm."""
    rows = ChargeRows(published)
    out = ["", "# charges of our types alone: the charge of the published type each takes by "
           "default (a metal 0)"]
    for atype in sorted(our_types):
        # A type of our own (no published charge) has its formal charge.
        role = DEFAULT.get(atype)
        value = published.charge.get(role, decimal(FORMAL.get(role, 0))) if role else "0.0"
        out.append("charge %4d %8s" % (atype, value))
    for mmx in metals:
        out.append("charge %4d %8s" % (mmx, "0.0"))
    out += ["", "# published types by environment: our type, the published type, its formal "
            "charge, the description (ALL: any environment not listed)"]
    type_rows = rows.type_rows()
    # The default takes the type whose increments its rows share: a hydrogen on nitrogen
    # that no row knows took a type without any, and carried no charge.
    for atype in sorted(our_types):
        if atype in DEFAULT:
            role = rows.role_of(DEFAULT[atype])
            out.append("oplstype %4d %4d %3d ALL" % (atype, role, FORMAL.get(role, 0)))
    for (atype, d), role in sorted(type_rows.items()):
        out.append("oplstype %4d %4d %3d %s" % (atype, role, FORMAL.get(role, 0), d))
    out += ["", "# bond charge increments between published types: the smaller type gives the "
            "increment to the larger"]
    for (a, b), value in sorted(rows.increments().items()):
        out.append("bndchrg %4d %4d %10s" % (a, b, decimal(value)))
    return out

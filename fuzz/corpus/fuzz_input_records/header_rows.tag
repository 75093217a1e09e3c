Tag Code,Release Date,Release Site
-----
3D9.1BF3C1D2E4,05/01/12,REL1
Tag Code,Release Date
3D9.1BF3C1D2E5,05/02/12,REL1

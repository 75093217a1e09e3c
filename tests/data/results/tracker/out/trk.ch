DRAVO2 tracker fixture
nper 6
3D9.AAA1 1 1 0 1 0 155
3D9.DDD4 1 0 0 0 0 120

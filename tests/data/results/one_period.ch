Dravo2
one period only
npop 1
nper 1
ntag 3
full_hist
captureHistories
1 1
1 0
1 1

Dravo2
a count that is not a number
npop 1
nper 2
ntag 2x
captureHistories
1 1 1
1 0 1

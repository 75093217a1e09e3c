#
# Format: TALLEN
#
# Fields key
#
#  1: Pit Code
#  2: Lower Granite Dam (J)
#  3: Bonneville Dam (A)
#

3D9.1BF1234567 1 A
3D9.1BF1234568 0 0

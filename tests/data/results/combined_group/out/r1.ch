not the group capture histories

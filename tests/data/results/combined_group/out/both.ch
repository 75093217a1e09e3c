combined capture histories

// Keeps the windows library non-empty while its folders fill in.

// Returns 0 without reading or changing any state.
int QmProgramPlaceholder() { return 0; }

// Constructors of the parts still being written, so the layer links meanwhile.
#include "graph.h"

Graph::Graph(PlatformCore& core) : core_(core) {}

// Must not compile: the records know nothing of the network.
#include "pop3/Pop3Session.h"

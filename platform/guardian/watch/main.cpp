/*
 * Hands the process over to guardianMain and exits with its outcome.
 */
#include "platform/guardian.h"

int main(int argc, char **argv) { return app::guardianMain(argc, argv); }

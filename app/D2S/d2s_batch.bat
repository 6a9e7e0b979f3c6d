#!/bin/sh
# DVD2SVCD start made by Tevox of d2s_batch.bat. Tevox appends the DVD2SVCD call behind the
# last line, with Windows line ends; the shell runs what follows "exit" without the CRs.
sed '1,/^exit$/d' "$0" | tr -d '\r' | sh
exit

# shellcheck shell=bash
# Sourced first by every script: stop at the first failing command, and say
# which command failed, with what status, where, so that no script ever ends
# with a bare status.
set -eEuo pipefail
trap 'veltribo_failed $? "$BASH_COMMAND" "${BASH_SOURCE[0]:-$0}" "$LINENO"' ERR
veltribo_failed() {
  echo "${0##*/}: \`$2\` failed with status $1 (${3#"$PWD"/}, line $4)" >&2
}

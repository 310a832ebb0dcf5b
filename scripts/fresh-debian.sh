# Sourced: runs a script inside a brand-new, minimal Debian 12 root file
# system made from Debian's packages alone (mmdebstrap --variant=apt, with
# this machine's package sources), as a new user's machine would be.
#
#   fresh_debian_run [--then HOOK]... SCRIPT [PATH...]
#
# Each PATH (a file or a directory) is copied into /src of the new system,
# SCRIPT too; then `bash /src/$(basename SCRIPT)` runs there as root, with an
# empty environment but for HOME, TERM and PATH. Each --then HOOK is one more
# mmdebstrap customize hook, run after the script (`copy-out /src/out DIR`
# brings files back). Returns the script's status.
#
# Nothing is left behind: the system lives in a directory of mmdebstrap's own
# under a private TMPDIR, which it unmounts and removes itself; whatever an
# interrupted run leaves in that TMPDIR is unmounted and removed on return.
# Needs root.

fresh_debian_sources() {
  # The same package sources as this machine's: deb822 files and one-line
  # lists alike, as one stream for mmdebstrap.
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && { cat "$f"; echo; }
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && grep -E '^[[:space:]]*deb(-src)?[[:space:]]' "$f"
  done
  return 0
}

fresh_debian_clean() {
  local dir=$1 mounts
  # Deepest mount points first.
  mounts=$(awk -v d="$dir/" 'index($2, d) == 1 { print $2 }' /proc/mounts | sort -r)
  [ -n "$mounts" ] && { echo "fresh-debian: unmounting what an interrupted run left" >&2
                        xargs -r -n1 umount -l <<<"$mounts" || true; }
  rm -rf --one-file-system "$dir"
}

fresh_debian_run() {
  local then=() script tmp status=0
  while [ "${1:-}" = --then ]; do
    then+=(--customize-hook="$2")
    shift 2
  done
  script=$1
  shift
  [ "$(id -u)" -eq 0 ] || { echo "fresh-debian: needs root (mmdebstrap's root mode)" >&2; return 2; }
  if ! command -v mmdebstrap >/dev/null; then
    env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
    env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
      --no-install-recommends mmdebstrap >/dev/null
  fi
  tmp=$(mktemp -d /var/tmp/fresh-debian.XXXXXX)
  # A run cut short by a signal still leaves nothing behind.
  trap 'fresh_debian_clean "$tmp"; exit 130' INT TERM HUP
  fresh_debian_sources >"$tmp/sources"
  [ -s "$tmp/sources" ] || echo "deb http://deb.debian.org/debian bookworm main" >"$tmp/sources"
  TMPDIR=$tmp mmdebstrap --quiet --variant=apt --include=ca-certificates \
    --customize-hook='cp /etc/resolv.conf "$1/etc/resolv.conf"' \
    --customize-hook='mkdir -p "$1/src"' \
    --customize-hook="copy-in $* $script /src" \
    --customize-hook="chroot \"\$1\" /usr/bin/env -i HOME=/root TERM=dumb \
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /src/$(basename "$script")" \
    "${then[@]}" bookworm /dev/null - <"$tmp/sources" || status=$?
  trap - INT TERM HUP
  fresh_debian_clean "$tmp"
  return "$status"
}

#!/usr/bin/env bash
# Runs test binaries as root inside a chroot made of bind mounts of this
# machine's own folders, with the binaries on the chroot's own disk (no mount
# point above them), as a newcomer's chroot has them. A test process that took
# a mount namespace there would name its own binary by the machine's path and
# lose its program folder. Skipped (77) where a private mount namespace for
# the bind mounts cannot be made (not root, or already inside such a chroot).
# Usage: chroot_check.sh BIN_DIR binary:filter ...
set -u
bin_dir=$1; shift
[ "$(id -u)" = 0 ] || { echo "not root: skipped"; exit 77; }
unshare -m true 2>/dev/null || { echo "no private mount namespace here: skipped"; exit 77; }
root=$(mktemp -d /tmp/quarlo-chroot-XXXXXX) && chmod 755 "$root"
# The bind mounts end with their namespace, before this runs.
trap 'rm -rf --one-file-system "$root"' EXIT
mkdir -p "$root/opt/bin" "$root/tmp" && chmod 1777 "$root/tmp"
for d in cfg languages img help; do [ -e "$bin_dir/$d" ] && cp -a "$bin_dir/$d" "$root/opt/bin/"; done
runs=()
for pair in "$@"; do
  cp "$bin_dir/${pair%%:*}" "$root/opt/bin/" || exit 1
  runs+=("$pair")
done
# The mounts live in a namespace of their own and end with it.
unshare -m /bin/bash -s "$root" "${runs[@]}" <<'INNER'
set -u
root=$1; shift
for d in usr etc dev proc sys; do
  mkdir -p "$root/$d"
  mount --rbind "/$d" "$root/$d" || exit 1
done
for l in bin lib lib64 sbin; do
  [ -L "/$l" ] && ln -s "$(readlink "/$l")" "$root/$l"
done
rc=0
for pair in "$@"; do
  echo "== ${pair%%:*} --gtest_filter=${pair#*:} in a chroot"
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen HOME=/tmp \
    "ASAN_OPTIONS=${ASAN_OPTIONS:-}" "UBSAN_OPTIONS=${UBSAN_OPTIONS:-}" \
    "/opt/bin/${pair%%:*}" --gtest_brief=1 "--gtest_filter=${pair#*:}" || rc=1
done
exit $rc
INNER

# Shared by the comparison scripts: where the data generators are, and installing the tools.

# Prints the folder that holds the generator $1 (make-list.sh, make-tree.sh).
find_generators() {
    local dir
    for dir in "${BENCH_DATA:-}" "$repo/../shared/bench" "$repo/../../shared/bench"; do
        [ -n "$dir" ] && [ -x "$dir/$1" ] && { echo "$dir"; return; }
    done
    echo "$(basename "$0"): $1 not found; set BENCH_DATA" >&2
    exit 2
}

# Installs the Debian packages named, through sudo when not root.
install_packages() {
    (($#)) || return 0
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$@" >/dev/null
}

# Installs what the scripts that drive the real program need: Xvfb, openbox, xdotool, xprop.
install_display_tools() {
    local missing=()
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v openbox >/dev/null || missing+=(openbox)
    command -v xdotool >/dev/null || missing+=(xdotool)
    command -v xprop >/dev/null || missing+=(x11-utils)
    install_packages "${missing[@]}"
}

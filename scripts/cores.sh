#!/usr/bin/env bash
# How many jobs this machine can run at once: the cores we may use (nproc), fewer when a
# container's CPU quota (cgroup v2 cpu.max or v1 cfs_quota_us) grants less, at least 1.
cores=$(nproc 2>/dev/null || echo 2)
quota="" period=""
if [ -r /sys/fs/cgroup/cpu.max ]; then
    read -r quota period </sys/fs/cgroup/cpu.max || true
elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ]; then
    quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)
    period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us 2>/dev/null || echo 100000)
fi
if [[ "$quota" =~ ^[0-9]+$ && "$period" =~ ^[0-9]+$ && "$period" -gt 0 ]]; then
    granted=$(((quota + period - 1) / period))
    [ "$granted" -lt "$cores" ] && cores=$granted
fi
[ "$cores" -lt 1 ] && cores=1
echo "$cores"

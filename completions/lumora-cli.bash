# Bash completion of lumora-cli: its commands, each command's options, the
# values of options with a fixed set, and file names filtered by what the
# option takes (images, CSV, SVG/PNG charts, folders).
# Each command's options are listed in one "opts=" line, which the tests
# compare with lumora-cli --help.

_lumora_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="capacity embed extract verify psnr robustness batch manifest demo --help --version"
    local images='@(bmp|BMP|png|PNG|jpg|JPG|jpeg|JPEG)'

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi

    case $prev in
        --method) COMPREPLY=($(compgen -W "dct adaptive" -- "$cur")); return ;;
        --block) COMPREPLY=($(compgen -W "4 8 16" -- "$cur")); return ;;
        --channel) COMPREPLY=($(compgen -W "red green blue luma" -- "$cur")); return ;;
        --store) COMPREPLY=($(compgen -W "saturate wrap" -- "$cur")); return ;;
        --repeat)
            if [[ ${words[1]} == extract || ${words[1]} == verify ]]; then
                COMPREPLY=($(compgen -W "single fill" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "fill" -- "$cur"))
            fi
            return
            ;;
        --align) COMPREPLY=($(compgen -W "auto on off" -- "$cur")); return ;;
        --preset) COMPREPLY=($(compgen -W "standar lengkap" -- "$cur")); return ;;
        --attack)
            # A family name; its strengths follow "=" and are the user's to type.
            COMPREPLY=($(compgen -W "jpeg noise saltpepper blur median sharpen scale scale-bicubic rotate crop
                brightness contrast gamma quantize rowcol rotate-raw scale-raw crop-raw screenshot" -- "$cur"))
            return
            ;;
        --host | --marked | --source) _filedir "$images"; return ;;
        --out)
            if [[ ${words[1]} == embed ]]; then _filedir '@(bmp|BMP|png|PNG)'; else _filedir; fi
            return
            ;;
        --error-map) _filedir '@(png|PNG)'; return ;;
        --watermark) _filedir '@(txt|TXT|bmp|BMP|png|PNG)'; return ;;
        --csv) _filedir '@(csv|CSV)'; return ;;
        --plot) _filedir '@(svg|SVG|png|PNG)'; return ;;
        --dir | --out-dir | --in) _filedir -d; return ;;
        --manifest) _filedir '@(csv|CSV|jsonl|JSONL)'; return ;;
        --results) _filedir '@(jsonl|JSONL)'; return ;;
        --format) COMPREPLY=($(compgen -W "png bmp" -- "$cur")); return ;;
        --text | --strength | --psnr | --password | --watermark-password | --block-password | --false-alarm | \
            --threshold | --threads | --seed | --jobs | --shard)
            return
            ;;
    esac

    if [[ ${words[1]} == manifest ]] && ((cword == 2)); then
        COMPREPLY=($(compgen -W "embed verify" -- "$cur"))
        return
    fi

    local opts
    case ${words[1]} in
        capacity) opts="--block --json" ;;
        embed) opts="--method --host --out --watermark --text --strength --psnr --password --watermark-password
            --block-password --block --channel --store --repeat --force --json" ;;
        extract) opts="--method --marked --source --watermark --text --password --watermark-password
            --block-password --block --channel --out --align --error-map --repeat --false-alarm --json" ;;
        verify) opts="--method --marked --source --watermark --text --password --watermark-password
            --block-password --block --channel --align --error-map --repeat --false-alarm --json" ;;
        psnr) opts="--json" ;;
        robustness) opts="--method --host --watermark --text --strength --password --watermark-password
            --block-password --block --channel --preset --attack --threshold --strict --threads --seed
            --out-dir --csv --plot --repeat --json" ;;
        batch) opts="--manifest --results --jobs --shard --resume" ;;
        manifest) opts="--in --out-dir --format --marked --source --method --strength --psnr --password
            --watermark --text --watermark-password --block-password --block --channel --store --align
            --false-alarm --repeat" ;;
        demo) opts="--dir" ;;
        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
    elif [[ ${words[1]} == capacity || ${words[1]} == psnr ]]; then
        _filedir "$images"
    elif [[ ${words[1]} == manifest ]]; then
        return
    else
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
    fi
}
complete -F _lumora_cli lumora-cli

// RuntimeObject* RunProtected(void (*body)(void*), void* context)
//
// A function as a compiler would emit it for `Try: body(context): Catch e: Return e`.

        .intel_syntax noprefix

        .macro  marker code, next
        .byte   0xE9
        .long   \next - . - 4, \code
        .endm

        .text
        .globl  RunProtected
        .type   RunProtected, @function
RunProtected:
        .cfi_startproc
        push    rbp
        .cfi_def_cfa_offset 16
        .cfi_offset rbp, -16
        mov     rbp, rsp
        .cfi_def_cfa_register rbp
        sub     rsp, 16
        mov     qword ptr [rbp - 8], 0

        marker  0x412, .Lbody
.Lbody: mov     rax, rdi
        mov     rdi, rsi
        call    rax
        marker  0x411, .Lend
        .short  0, -8                   // the handler receives the exception at [rbp - 8], and has nothing more to do
.Lend:  marker  0x413, .Ldone

.Ldone: mov     rax, [rbp - 8]
        leave
        .cfi_def_cfa rsp, 8
        ret
        .cfi_endproc
        .size   RunProtected, . - RunProtected

        .section .note.GNU-stack, "", @progbits
